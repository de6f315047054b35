#pragma once
// The mark of a note that waits for its recipient: a clock, and a tooltip with its next try.
#include <QIcon>
#include <QString>
#include <cstdint>

QIcon WaitingMark();
// "Waiting - next try at 14:05:30" (the time in ms since the epoch; 0 when unknown).
QString WaitingTip(std::int64_t nextTryMs);
// "Delivered to Bob Stone, written 2 h 14 min ago" (times in ms since the epoch).
QString DeliveredText(const QString& name, std::int64_t writtenMs, std::int64_t deliveredMs);
// "Not delivered to Bob Stone: gave up after 24 hours".
QString GaveUpText(const QString& name, const QString& why);
