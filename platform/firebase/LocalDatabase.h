#pragma once
// The SQLite file of the local Firebase in the persistent-data folder: documents and the signed-in
// user. Opened on first use, reopened when the folder changes, closed by Application::Reset. Main
// thread only.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::firebase {

class LocalDatabase {
 public:
  // The open database; nullptr when it can not be opened (logged).
  static sqlite3* Get();
  static void Close();
  // Runs one statement with text parameters; false (logged) on failure. `row` is called per result row.
  static bool Run(const char* sql, const std::vector<std::string>& params,
                  const std::function<void(sqlite3_stmt*)>& row = {});
  static std::string LastError();
};

}  // namespace platform::firebase
