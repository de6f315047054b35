#pragma once
// Helpers of the history tests: rows written through the program's own writer, and read back.
#include <string>
#include <vector>

#include "history/history_db.h"
#include "history/history_writer.h"

// A received note's row, as the receive hook forms it.
HistoryRow InRow(const std::string& name, const std::string& text, std::int64_t time = 0);

// Writes the rows through a writer of its own and waits until they are written.
void WriteRows(const std::string& path, const std::vector<HistoryRow>& rows);

// Every row of the database at path, newest first.
std::vector<HistoryRow> AllRows(const std::string& path);
// The texts of the rows a search finds, newest first.
std::vector<std::string> FoundTexts(const std::string& path, const std::string& words,
                                    bool lastWordPrefix = false);
