// The history shared through a bare repository: two computers' histories (clones) syncing with it.
#include <git2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "history/history.h"
#include "history_folder.h"

namespace velk::history {
namespace {

// Three states of one object that differ in a single field (7, 8, 9), so the bytes alone tell
// which version a history kept.
const std::string PUMP_V1 = "#Z5=17,'pump',7,90000\r\n";
const std::string PUMP_V2 = "#Z5=17,'pump',8,90000\r\n";
const std::string PUMP_V3 = "#Z5=17,'pump',9,90000\r\n";
const std::string OTHER_ZONE = "#Z9=2,'zone',0,0,[],[],[],[],[],[]\r\n";
const Author FIRST_TECHNICIAN{"Anna", "anna@example.com"};
const Author SECOND_TECHNICIAN{"Ivan", "ivan@example.com"};

// at(0) is 2025-12-06 05:46:40 UTC. The tests set the times themselves because the newer file wins
// a merge, and commits made within one second would carry equal times in git.
Clock::time_point at(int seconds) {
  return Clock::time_point(std::chrono::seconds(1'765'000'000 + seconds));
}

// The remote and the computers all lie under root(), so the base class removes them together.
class HistorySync : public test::HistoryFolder {
 protected:
  void SetUp() override {
    // Has to come first: it creates root(), where the remote goes.
    test::HistoryFolder::SetUp();
    git_libgit2_init();
    git_repository* bare = nullptr;
    // The 1 asks for a bare repository, which has no working tree that a push could leave out of
    // step.
    ASSERT_EQ(git_repository_init(&bare, remote().string().c_str(), 1), 0);
    git_repository_free(bare);
    git_libgit2_shutdown();
  }
  std::filesystem::path remote() const { return root() / "shared.git"; }
  // A computer's history, with the bare repository as its remote.
  Repository computer(const std::string& name) const {
    Repository history(root() / name);
    history.set_remote(remote().string());
    return history;
  }
};

bool has_version(const Repository& history, const std::string& id) {
  const auto versions = history.versions();
  return std::any_of(versions.begin(), versions.end(), [&](const Version& v) { return v.id == id; });
}

// Anna pushes first, so Ivan's sync meets a version he lacks while he has one of his own, and must
// merge. The controllers differ, so both_changed stays empty. Anna has recorded nothing since, so
// her next sync just moves forward to his merge.
TEST_F(HistorySync, DifferentControllersMergeAndBothComputersEndWithBoth) {
  Repository anna = computer("anna");
  Repository ivan = computer("ivan");
  EXPECT_EQ(anna.remote(), remote().string());
  const Committed first = anna.commit("SIM001", PUMP_V1, Action::read, FIRST_TECHNICIAN, at(0));
  EXPECT_TRUE(anna.sync(FIRST_TECHNICIAN).pushed);
  const Committed second = ivan.commit("SIM002", OTHER_ZONE, Action::write, SECOND_TECHNICIAN, at(10));
  const Synced merged = ivan.sync(SECOND_TECHNICIAN);
  EXPECT_TRUE(merged.merged);
  EXPECT_TRUE(merged.pushed);
  EXPECT_TRUE(merged.both_changed.empty());
  const Synced forwarded = anna.sync(FIRST_TECHNICIAN);
  EXPECT_TRUE(forwarded.fast_forward);
  EXPECT_FALSE(forwarded.merged);
  for (const Repository* history : {&anna, &ivan}) {
    EXPECT_EQ(history->newest("SIM001"), PUMP_V1);
    EXPECT_EQ(history->newest("SIM002"), OTHER_ZONE);
    EXPECT_TRUE(has_version(*history, first.id));
    EXPECT_TRUE(has_version(*history, second.id));
    EXPECT_EQ(history->versions().size(), 2u);  // the merge is no version of its own
  }
  // Nothing new on either side: nothing to do.
  const Synced again = anna.sync(FIRST_TECHNICIAN);
  EXPECT_FALSE(again.merged || again.fast_forward || again.pushed);
}

// Both start from V1 and record a version each before syncing again. Anna pushes first, so Ivan
// merges in both cases; only the times are swapped, which shows that the choice follows the time
// and not the side. With 10 and 20 Ivan's V3 is kept, with 20 and 10 Anna's V2.
TEST_F(HistorySync, OneControllerChangedOnBothSidesKeepsTheNewerFileAndBothVersions) {
  const struct {
    int anna_at;
    int ivan_at;
    const std::string& kept;
  } cases[] = {
      {10, 20, PUMP_V3},  // Ivan, who merges, recorded the newer
      {20, 10, PUMP_V2},  // Anna, whose version came from the remote, recorded the newer
  };
  int run = 0;
  for (const auto& c : cases) {
    // The second run has new computers but the same remote, which already holds the first run's
    // SIM001. A serial of its own, SIM002, keeps the version counts apart.
    const std::string suffix = std::to_string(++run);
    Repository anna = computer("anna" + suffix);
    Repository ivan = computer("ivan" + suffix);
    const std::string serial = "SIM00" + suffix;
    anna.commit(serial, PUMP_V1, Action::read, FIRST_TECHNICIAN, at(0));
    anna.sync(FIRST_TECHNICIAN);
    // Ivan has recorded nothing yet, so Anna's V1 reaches him without a merge.
    EXPECT_TRUE(ivan.sync(SECOND_TECHNICIAN).fast_forward);
    const Committed annas = anna.commit(serial, PUMP_V2, Action::write, FIRST_TECHNICIAN, at(c.anna_at));
    const Committed ivans = ivan.commit(serial, PUMP_V3, Action::write, SECOND_TECHNICIAN, at(c.ivan_at));
    anna.sync(FIRST_TECHNICIAN);
    const Synced merged = ivan.sync(SECOND_TECHNICIAN);
    EXPECT_TRUE(merged.merged);
    EXPECT_EQ(merged.both_changed, std::vector<std::string>{serial});
    // Brings Ivan's merge to Anna; until then her history does not have it.
    anna.sync(FIRST_TECHNICIAN);
    for (const Repository* history : {&anna, &ivan}) {
      EXPECT_EQ(history->newest(serial), c.kept) << suffix;
      EXPECT_EQ(history->show(annas.id), PUMP_V2);
      EXPECT_EQ(history->show(ivans.id), PUMP_V3);
      // V1, V2 and V3; the merge adds no fourth.
      EXPECT_EQ(history->versions(serial).size(), 3u);
    }
  }
}

TEST_F(HistorySync, MergeMessageSaysWhichFileWasKept) {
  Repository anna = computer("anna");
  Repository ivan = computer("ivan");
  anna.commit("SIM001", PUMP_V1, Action::read, FIRST_TECHNICIAN, at(0));
  anna.sync(FIRST_TECHNICIAN);
  ivan.sync(SECOND_TECHNICIAN);
  const Committed older = anna.commit("SIM001", PUMP_V2, Action::write, FIRST_TECHNICIAN, at(10));
  const Committed newer = ivan.commit("SIM001", PUMP_V3, Action::write, SECOND_TECHNICIAN, at(20));
  anna.sync(FIRST_TECHNICIAN);
  ivan.sync(SECOND_TECHNICIAN);
  git_libgit2_init();
  git_repository* repository = nullptr;
  ASSERT_EQ(git_repository_open(&repository, ivan.folder().string().c_str()), 0);
  git_object* head = nullptr;
  ASSERT_EQ(git_revparse_single(&head, repository, "HEAD"), 0);
  // HEAD is the merge Ivan has just made. Revparse returns a general object, and the cast holds
  // because HEAD leads to a commit. The text is copied before the object is freed.
  const std::string message = git_commit_message(reinterpret_cast<git_commit*>(head));
  git_object_free(head);
  git_repository_free(repository);
  git_libgit2_shutdown();
  // The two times are at(20) and at(10). Ivan merges, so his version is the one of this computer
  // and Anna's the one of the remote.
  EXPECT_EQ(message, "merge " + remote().string() +
                         ": 1 controller changed on both sides, the newer file kept\n"
                         "\n"
                         "SIM001: both sides recorded a new version; kept the newer, " +
                         newer.id.substr(0, 7) + " of this computer (2025-12-06 05:47:00 UTC); " +
                         older.id.substr(0, 7) +
                         " of the remote (2025-12-06 05:46:50 UTC) stays in the history\n");
}

TEST_F(HistorySync, NoRemoteOrAnUnreachableOneIsAClearError) {
  Repository alone(root() / "alone");
  alone.commit("SIM001", PUMP_V1, Action::read, FIRST_TECHNICIAN);
  try {
    alone.sync(FIRST_TECHNICIAN);
    ADD_FAILURE() << "synced without a remote";
  } catch (const HistoryError& e) {
    EXPECT_EQ(std::string(e.what()), "the history has no remote: set one with velk history remote URL");
  }
  alone.set_remote((root() / "nowhere").string());
  try {
    alone.sync(FIRST_TECHNICIAN);
    ADD_FAILURE() << "synced with a remote that is not there";
  } catch (const HistoryError& e) {
    // Only the beginning is compared, and the whole message is printed if it differs.
    EXPECT_TRUE(std::string(e.what()).starts_with("cannot fetch from " + (root() / "nowhere").string()))
        << e.what();
  }
}

}  // namespace
}  // namespace velk::history
