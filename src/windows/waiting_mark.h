#pragma once
// The mark of a note that waits for its recipient: a clock, and a tooltip with its next try.
#include <QIcon>
#include <QString>
#include <cstdint>

QIcon WaitingMark();
// "Waiting - next try at 14:05:30" (the time in ms since the epoch; 0 when unknown).
QString WaitingTip(std::int64_t nextTryMs);
