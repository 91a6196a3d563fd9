// The numbers the road draws stay fair over many autopilot runs: a cell drawn to be breakable is
// below the ball's number when the ball gets there, and one drawn to be deadly is not.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* arguments;
  int runs;
};

// The summary line of a marivex-sim run over a fresh data folder.
nlohmann::json SimSummary(const std::string& arguments) {
  const fs::path folder =
      fs::temp_directory_path() / ("marivex-fair-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const fs::path output = folder.string() + ".out";
  const std::string command = (fs::path(MARIVEX_BIN_DIR) / "marivex-sim").string() + " " +
                              arguments + " --json --data-dir " + folder.string() + " > " +
                              output.string();
  const int status = std::system(command.c_str());
  fs::remove_all(folder);
  std::ifstream in(output);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  in.close();
  fs::remove(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return last.empty() ? nlohmann::json::object() : nlohmann::json::parse(last);
}

TEST(FairNumbers, NoDrawnNumberTurnsWhenTheBallArrives) {
  // A careful player, and a clumsy one who dies and revives often.
  const Case cases[] = {{"--seed 2 --runs 200", 200}, {"--seed 9 --runs 200 --mistakes 0.3", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const nlohmann::json summary = SimSummary(c.arguments);
    ASSERT_EQ(summary.value("runs", 0), c.runs) << summary.dump();
    // Enough rows were met for the figures to mean something.
    EXPECT_GT(summary.value("breakable_cells", 0), 25 * c.runs) << summary.dump();
    EXPECT_GT(summary.value("deadly_cells", 0), 10 * c.runs) << summary.dump();
    EXPECT_EQ(summary.value("breakable_deadly_on_arrival", -1), 0) << summary.dump();
    EXPECT_EQ(summary.value("deadly_breakable_on_arrival", -1), 0) << summary.dump();
  }
}

}  // namespace
