// The history repository: versions recorded per controller and action, their messages, listing and
// showing them, the author, a locked or damaged repository.
#include "history/history.h"

#include <git2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "history/controller_folder.h"
#include "history_folder.h"

namespace velk::history {
namespace {

namespace fs = std::filesystem;

// Windows-1251 bytes as a controller holds them: "Насос", a pump; a fob; a zone.
const std::string PUMP = "#Z5=17,'\xCD\xE0\xF1\xEE\xF1',7,90000\r\n";
// Differs from PUMP in one field, 7 to 8, so a comparison of the two finds one changed object.
const std::string PUMP_CHANGED = "#Z5=17,'\xCD\xE0\xF1\xEE\xF1',8,90000\r\n";
const std::string FOB = "#Z7=29,'fob'\r\n";
const std::string ZONE = "#Z9=2,'zone',0,0,[],[],[],[],[],[]\r\n";
const Author ANNA{"Anna Petrova", "anna@example.com"};

// Binary mode keeps the \r\n endings as they are on Windows too; a file that cannot be opened
// gives an empty string.
std::string whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The full message of a commit, read with libgit2 itself.
std::string message_of(const fs::path& folder, const std::string& id) {
  // libgit2 counts its initialisations, so this init and the shutdown below nest with those of a
  // Repository that is still open.
  git_libgit2_init();
  git_repository* repository = nullptr;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function returning a string.
  EXPECT_EQ(git_repository_open(&repository, folder.string().c_str()), 0);
  git_oid oid;
  git_oid_fromstr(&oid, id.c_str());
  git_commit* commit = nullptr;
  EXPECT_EQ(git_commit_lookup(&commit, repository, &oid), 0);
  // Copied into a string before git_commit_free, because the commit owns the text behind the
  // pointer.
  std::string message = commit != nullptr ? git_commit_message(commit) : "";
  git_commit_free(commit);
  git_repository_free(repository);
  git_libgit2_shutdown();
  return message;
}

using HistoryRepository = test::HistoryFolder;

// Each step is compared with the newest recorded bytes, whatever its action. The second and the
// fourth of the seven steps repeat the bytes before them, so five versions result. The restore
// returns to the bytes of the first version and still counts, since they differ from the newest.
TEST_F(HistoryRepository, CommitsEveryActionOnlyWhenTheBytesChange) {
  Repository history(folder());
  const struct {
    Action action;
    std::string bytes;
    bool committed;
  } steps[] = {
      {Action::read, PUMP, true},
      {Action::backup, PUMP, false},  // the same file read again before a write
      {Action::write, PUMP + FOB, true},
      {Action::read, PUMP + FOB, false},
      {Action::restore, PUMP, true},
      {Action::firmware, PUMP_CHANGED, true},
      {Action::backup, PUMP_CHANGED + ZONE, true},
  };
  int made = 0;
  for (const auto& step : steps) {
    const Committed result = history.commit("SIM001", step.bytes, step.action, ANNA);
    EXPECT_EQ(result.committed, step.committed) << action_word(step.action);
    // A full git id has 40 hexadecimal digits; without a commit the id stays empty.
    EXPECT_EQ(result.id.size(), step.committed ? 40u : 0u);
    made += result.committed ? 1 : 0;
  }
  const std::vector<Version> versions = history.versions();
  // Stops the test on a mismatch, because the lines below index the versions up to versions[4].
  ASSERT_EQ(versions.size(), static_cast<std::size_t>(made));
  const char* actions[] = {"backup", "firmware", "restore", "write", "read"};  // newest first
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(versions[i].action, actions[i]);
    EXPECT_EQ(versions[i].serial, "SIM001");
    EXPECT_EQ(versions[i].author.name, "Anna Petrova");
    EXPECT_EQ(versions[i].author.email, "anna@example.com");
    EXPECT_EQ(versions[i].short_id, versions[i].id.substr(0, 7));
  }
  EXPECT_EQ(versions[0].object_count, 2);
  EXPECT_TRUE(versions[0].reads_as_configuration);
  EXPECT_EQ(versions[0].size, (PUMP_CHANGED + ZONE).size());
  EXPECT_EQ(versions[4].summary, "first version");
  // versions[3] is the write that put FOB behind PUMP, compared with the version before it.
  EXPECT_EQ(versions[3].summary, "1 object added");
  // The working folder holds the newest file, byte for byte, in the controller's folder.
  EXPECT_EQ(whole_file(folder() / "SIM001" / "config.txt"), PUMP_CHANGED + ZONE);
}

// From the first commit to the second the pump's field goes from 7 to 8, the zone appears, the fob
// disappears and the #S202 line differs, which gives the counts in the subject line. The pump's
// name is Windows-1251 in the file and readable text in the message, so the conversion is checked
// as well.
TEST_F(HistoryRepository, MessageNamesActionSerialAndSummaryThenTheObjectsInEnglish) {
  Repository history(folder());
  const Committed first = history.commit("SIM001", PUMP + FOB + "#S202=me s3cret\r\n", Action::read, ANNA);
  EXPECT_EQ(message_of(folder(), first.id), "read SIM001: first version\n");
  const std::string changed = PUMP_CHANGED + ZONE + "#S202=me other\r\n";
  const Committed second = history.commit("SIM001", changed, Action::write, ANNA);
  // Passwords show only that they changed: the messages travel to every clone of the history.
  EXPECT_EQ(message_of(folder(), second.id),
            "write SIM001: 1 object changed, 1 added, 1 removed; 1 setting changed\n"
            "\n"
            "Controller settings\n"
            "  ~ password: changed\n"
            "Guard zones\n"
            "  + #9 «zone»\n"
            "Pumps\n"
            "  ~ #5 «Насос»: physical_output: 7 → 8\n"
            "Fobs\n"
            "  - #7 «fob»\n");
  // Text that is no configuration is recorded all the same; the summary says so in place of a list
  // of objects.
  const Committed letter = history.commit("SIM001", "Dear technician\r\n", Action::read, ANNA);
  EXPECT_EQ(message_of(folder(), letter.id), "read SIM001: changed; the file is no configuration text\n");
  EXPECT_FALSE(history.versions().front().reads_as_configuration);
}

// The files' sizes and object counts are kept aside so that a long history lists quickly; whatever
// becomes of that note, the listing is the same.
TEST_F(HistoryRepository, ListingIsTheSameWithTheNoteOfFilesGoneOrDamaged) {
  Repository history(folder());
  history.commit("SIM001", PUMP, Action::read, ANNA);
  history.commit("SIM001", "Dear technician\r\n", Action::read, ANNA);
  history.commit("SIM001", PUMP + FOB, Action::write, ANNA);
  // Joins the values that may come from the note with the version's id, so that two whole listings
  // compare as strings.
  const auto summary = [](const std::vector<Version>& versions) {
    std::string text;
    for (const Version& v : versions) {
      text += v.id + " " + std::to_string(v.size) + " " + std::to_string(v.reads_as_configuration) + " " +
              std::to_string(v.object_count) + "\n";
    }
    return text;
  };
  const std::string listed = summary(history.versions());
  const auto versions = history.versions();
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0].object_count, 2);
  EXPECT_FALSE(versions[1].reads_as_configuration);
  EXPECT_EQ(versions[2].size, PUMP.size());
  const fs::path note = folder() / ".git" / "velk-files";
  // The note has to exist by now, otherwise removing it would test nothing.
  ASSERT_TRUE(fs::exists(note));
  fs::remove(note);
  EXPECT_EQ(summary(history.versions()), listed);
  // Append mode keeps what the note already holds, so broken lines can stand after good ones.
  std::ofstream(note, std::ios::app) << "garbage\n0123 x\n";
  EXPECT_EQ(summary(history.versions()), listed);
  // A newly opened Repository has nothing in memory from the listings before.
  EXPECT_EQ(summary(Repository(folder()).versions()), listed);
}

TEST_F(HistoryRepository, TimesAreKeptInUtc) {
  Repository history(folder());
  // Whole seconds, because a git commit stores its time in seconds and a finer time would not come
  // back equal. This one is 2025-12-06 05:46:40 UTC.
  const Clock::time_point at = Clock::time_point(std::chrono::seconds(1'765'000'000));
  history.commit("SIM001", PUMP, Action::backup, ANNA, at);
  EXPECT_EQ(history.versions().front().time, at);
}

// The serial ../x would lead out of the repository if it were used as a path. Its folder is
// therefore looked up through controller_folder_name, while the version reports the serial exactly
// as it was given.
TEST_F(HistoryRepository, ControllersKeepFoldersOfTheirOwnAndListOnTheirOwn) {
  Repository history(folder());
  history.commit("SIM001", PUMP, Action::read, ANNA);
  history.commit("../x", FOB, Action::read, ANNA);
  history.commit("SIM001", PUMP + FOB, Action::write, ANNA);
  EXPECT_EQ(history.versions().size(), 3u);
  const std::vector<Version> mine = history.versions(std::string("SIM001"));
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].action, "write");
  const std::vector<Version> odd = history.versions(std::string("../x"));
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].serial, "../x");
  EXPECT_EQ(whole_file(folder() / controller_folder_name("../x") / "config.txt"), FOB);
  // A serial without versions lists as empty and throws nothing.
  EXPECT_TRUE(history.versions(std::string("SIM002")).empty());
}

TEST_F(HistoryRepository, ShowsAVersionByShortOrFullIdAndTheNewest) {
  Repository history(folder());
  const Committed first = history.commit("SIM001", PUMP, Action::read, ANNA);
  history.commit("SIM002", ZONE, Action::read, ANNA);
  history.commit("SIM001", PUMP + FOB, Action::write, ANNA);
  EXPECT_EQ(history.show(first.id), PUMP);
  EXPECT_EQ(history.show(first.id.substr(0, 7)), PUMP);
  EXPECT_EQ(history.serial_of(first.id.substr(0, 7)), "SIM001");
  EXPECT_EQ(history.newest("SIM001"), PUMP + FOB);
  EXPECT_EQ(history.newest("SIM002"), ZONE);
  // An unknown controller is an ordinary answer here, nullopt, whereas show throws for an unknown
  // id.
  EXPECT_EQ(history.newest("SIM003"), std::nullopt);
  // A version of one controller, asked for another's file: that file as it was then.
  EXPECT_THROW(history.show(first.id, std::string("SIM002")), HistoryError);
  // These miss in different ways: a well-formed short id that names no commit, text that is not
  // hexadecimal, nothing at all, and text shaped like a command-line option. All must end in the
  // same message.
  for (const std::string unknown : {"0000000", "nonsense", "", "--all"}) {
    try {
      history.show(unknown);
      // Reached only if show returns; it records the failure and lets the remaining ids run.
      ADD_FAILURE() << unknown;
    } catch (const HistoryError& e) {
      EXPECT_EQ(std::string(e.what()), "no version " + unknown + " in the history");
    }
  }
}

TEST_F(HistoryRepository, AuthorLivesInTheRepositorysOwnConfigurationWithTheSystemUserByDefault) {
  {
    Repository history(folder());
    EXPECT_EQ(history.author().name, system_user_name());
    EXPECT_EQ(history.author().email, system_user_email());
    EXPECT_FALSE(system_user_name().empty());
    // nullopt leaves that half of the author alone, so the second call must not undo the name set
    // by the first.
    history.set_author(std::string("Ivan"), std::nullopt);
    history.set_author(std::nullopt, std::string("ivan@example.com"));
  }
  // The first Repository is destroyed by now, so these values come from the disk.
  Repository again(folder());
  EXPECT_EQ(again.author().name, "Ivan");
  EXPECT_EQ(again.author().email, "ivan@example.com");
  EXPECT_FALSE(again.flag("imported"));
  again.set_flag("imported");
  // Asked of another Repository, so the flag must have been stored and not just remembered.
  EXPECT_TRUE(Repository(folder()).flag("imported"));
}

TEST_F(HistoryRepository, FolderIsPrivateToItsOwner) {
  // The fixture creates root() alone, so the constructor has to make both folder() and the level
  // below it.
  const Repository history(folder() / "deeper");
  // Windows keeps no such bits: its user folders are private already.
#ifndef _WIN32
  EXPECT_EQ(fs::status(folder() / "deeper").permissions() & fs::perms::all, fs::perms::owner_all);
#endif
}

TEST_F(HistoryRepository, LockedOrDamagedRepositoryGivesAClearError) {
  {
    Repository history(folder());
    history.commit("SIM001", PUMP, Action::read, ANNA);
    // Git takes the mere presence of index.lock as a sign that another process is changing the
    // index, so an empty file will do.
    std::ofstream(folder() / ".git" / "index.lock") << "";
    try {
      history.commit("SIM001", PUMP + FOB, Action::write, ANNA);
      ADD_FAILURE() << "committed into a locked history";
    } catch (const HistoryError& e) {
      EXPECT_NE(std::string(e.what()).find("locked by another program"), std::string::npos) << e.what();
    }
    fs::remove(folder() / ".git" / "index.lock");
    // The same bytes must still count as new: had the refused attempt recorded them, committed
    // would be false here.
    EXPECT_TRUE(history.commit("SIM001", PUMP + FOB, Action::write, ANNA).committed);
  }
  // HEAD names a commit that is gone, then a HEAD that is no reference at all.
  for (const std::string head : {"0123456789abcdef0123456789abcdef01234567\n", "garbage\n"}) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the repository is opened.
    std::ofstream(folder() / ".git" / "HEAD", std::ios::trunc) << head;
    try {
      // The damage has to show on opening, in the constructor, and not at the first commit or
      // listing.
      Repository damaged(folder());
      ADD_FAILURE() << "opened a damaged history";
    } catch (const HistoryError& e) {
      EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace velk::history
