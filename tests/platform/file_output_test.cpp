// Outputs written aside and put in place: modes, what a replaced output keeps, links
// at the output name, what a failed run leaves, a name taken meanwhile, the same-file
// guard, and the copies that killed runs left.

#include "platform/file_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "other_user.h"
#include "platform/aside_leftovers.h"
#include "platform/dos_lookup.h"
#include "platform/dos_search.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/kept_attributes.h"
#include "platform/placeholder_output.h"
#include "platform/spare_folder.h"
#include "temp_tree.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

bool isLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Only the files the test made: no copy aside is left over.
std::size_t entriesIn(const std::string& directory) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    (void)entry;
    ++count;
  }
  return count;
}

void writeAll(FileHandle& file, const std::string& bytes) {
  ASSERT_EQ(writeBytes(file, bytes.data(), bytes.size()), bytes.size());
}

struct Umask {
  mode_t previous;
  explicit Umask(mode_t mask) : previous(umask(mask)) {}
  ~Umask() { umask(previous); }
};

class OutputAsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("IN.TXT", "input\r\n");
    input = openForReading(tree.path("IN.TXT"));
  }
  void TearDown() override { closeFile(input); }
  // The input as a run opens it after its mode or date was changed: what the open
  // told of it is what its output is made with.
  void reopenInput() {
    closeFile(input);
    input = openForReading(tree.path("IN.TXT"));
  }

  // Writes `bytes` aside for OUT.TX@ and settles it (or abandons it when `fail`).
  void writeOutput(const std::string& bytes, bool fail,
                   OutputPlacement placement = OutputPlacement::New) {
    OutputAside aside;
    const std::size_t entriesBefore = entriesIn(tree.root);
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, placement);
    if (placement == OutputPlacement::New) {
      // No name at all until it is complete: nothing of it is seen in the folder, and
      // nothing is left should the run be killed.
      EXPECT_TRUE(aside.unnamed);
      EXPECT_TRUE(aside.asidePath.empty());
      EXPECT_EQ(entriesIn(tree.root), entriesBefore);
      struct stat copy {};
      struct stat folder {};
      ASSERT_EQ(fstat(out.fd, &copy), 0);
      ASSERT_EQ(stat(tree.root.c_str(), &folder), 0);
      EXPECT_EQ(copy.st_dev, folder.st_dev) << "aside in the output's file system";
      // No other process can reach a file without a name: where no default ACL
      // decides otherwise, it is made with the mode it is put in place with.
      EXPECT_EQ(copy.st_mode & 07777, aside.newMode) << "made with its final mode";
    } else {
      EXPECT_FALSE(aside.asidePath.empty());
      EXPECT_EQ(aside.asidePath.rfind(tree.root + "/.", 0), 0u)
          << "aside in the output's directory";
      EXPECT_EQ(modeOf(aside.asidePath), 0600u) << "the copy is private while it is written";
    }
    writeAll(out, bytes);
    closeWrittenFile(out);
    if (fail)
      abandonOutput(aside);
    else
      EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  }

  TempTree tree;
  FileHandle input;
};

TEST_F(OutputAsideTest, NewOutputTakesTheInputModeLessTheUmask) {
  Umask mask(022);
  struct Case {
    mode_t input;
    mode_t output;
  } cases[] = {{0600, 0600}, {0644, 0644}, {0666, 0644}, {0640, 0640}, {0755, 0755}};
  for (const Case& c : cases) {
    ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), c.input), 0);
    reopenInput();
    std::filesystem::remove(tree.path("OUT.TX@"));
    writeOutput("new\r\n", false);
    EXPECT_EQ(modeOf(tree.path("OUT.TX@")), c.output) << std::oct << c.input;
  }
}

TEST_F(OutputAsideTest, ReplacedOutputKeepsItsOwnMode) {
  Umask mask(022);
  tree.write("OUT.TX@", "old");
  ASSERT_EQ(chmod(tree.path("OUT.TX@").c_str(), 0640), 0);
  ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), 0600), 0);
  writeOutput("new\r\n", false, OutputPlacement::Replace);
  EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
  EXPECT_EQ(modeOf(tree.path("OUT.TX@")), 0640u);
}

TEST_F(OutputAsideTest, AFailedRunLeavesNoOutputAndNoCopy) {
  // A new output is not created; an existing output stays as it was.
  writeOutput("partial\r\n", true);
  EXPECT_FALSE(std::filesystem::exists(tree.path("OUT.TX@")));
  EXPECT_EQ(entriesIn(tree.root), 1u);
  tree.write("OUT.TX@", "old");
  writeOutput("second\r\n", true, OutputPlacement::Replace);
  EXPECT_EQ(tree.read("OUT.TX@"), "old");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

// A new output's copy is one descriptor, its writer's: the writer's close lets it go,
// and the copy closes it once it is in place or removed, so none is left either way.
TEST_F(OutputAsideTest, ANewOutputsCopyIsOneDescriptorClosedOnceItIsPlacedOrRemoved) {
  for (bool placed : {true, false}) {
    std::filesystem::remove(tree.path("OUT.TX@"));
    const std::size_t openBefore = entriesIn("/proc/self/fd");
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New);
    EXPECT_EQ(entriesIn("/proc/self/fd"), openBefore + 1) << "one descriptor";
    writeAll(out, "new\r\n");
    const int copy = out.fd;
    closeWrittenFile(out);
    EXPECT_EQ(out.fd, -1);
    EXPECT_NE(fcntl(copy, F_GETFD), -1) << "the copy, without a name yet, is still open";
    if (placed)
      EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
    else
      abandonOutput(aside);
    EXPECT_EQ(entriesIn("/proc/self/fd"), openBefore) << placed;
    EXPECT_EQ(std::filesystem::exists(tree.path("OUT.TX@")), placed);
    if (placed) {
      EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
    }
  }
}

TEST_F(OutputAsideTest, NothingIsAtTheNameUntilTheOutputIsComplete) {
  tree.write("OUT.TX@", "old");
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::Replace);
  writeAll(out, "new\r\n");
  EXPECT_EQ(tree.read("OUT.TX@"), "old");
  closeWrittenFile(out);
  settleOutput(aside);
  EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

TEST_F(OutputAsideTest, LinksAtTheOutputNameAreReplacedNeverWrittenThrough) {
  tree.makeDirectory("elsewhere");
  tree.write("elsewhere/precious", "precious");
  struct Case {
    const char* label;
    const char* target;
    const char* leftThere;  // what the link's target holds afterwards, "" for nothing
  } cases[] = {
      {"link to a file", "elsewhere/precious", "precious"},
      {"dangling link", "elsewhere/nothing", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(tree.path("OUT.TX@"));
    ASSERT_EQ(symlink(tree.path(c.target).c_str(), tree.path("OUT.TX@").c_str()), 0);
    OutputAside aside;
    FileHandle out =
        createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::Replace);
    EXPECT_TRUE(aside.replaces) << c.label;
    writeAll(out, "new\r\n");
    closeWrittenFile(out);
    settleOutput(aside);
    EXPECT_FALSE(isLink(tree.path("OUT.TX@"))) << c.label;
    EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n") << c.label;
    EXPECT_EQ(std::filesystem::exists(tree.path(c.target)), *c.leftThere != '\0') << c.label;
    if (*c.leftThere) {
      EXPECT_EQ(tree.read(c.target), c.leftThere) << c.label;
    }
  }
}

TEST_F(OutputAsideTest, ANameTakenMeanwhileIsReplacedOnlyWhenTheUserAgrees) {
  Umask mask(022);
  for (bool agreed : {false, true}) {
    std::filesystem::remove(tree.path("OUT.TX@"));
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New);
    EXPECT_FALSE(aside.replaces);
    writeAll(out, "mine\r\n");
    closeWrittenFile(out);
    tree.write("OUT.TX@", "theirs");  // another program put a file there first
    ASSERT_EQ(chmod(tree.path("OUT.TX@").c_str(), 0640), 0);
    EXPECT_EQ(settleOutput(aside), SettleResult::NameTaken);
    EXPECT_EQ(tree.read("OUT.TX@"), "theirs");
    EXPECT_FALSE(aside.asidePath.empty()) << "the copy waits for the answer";
    if (agreed) {
      aside.replaces = true;
      EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
      EXPECT_EQ(tree.read("OUT.TX@"), "mine\r\n");
      EXPECT_EQ(modeOf(tree.path("OUT.TX@")), 0640u) << "the file replaced keeps its mode";
    } else {
      abandonOutput(aside);
      EXPECT_EQ(tree.read("OUT.TX@"), "theirs");
    }
    EXPECT_EQ(entriesIn(tree.root), 2u) << agreed;
  }
}

struct timespec modifiedAt(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// /K: the copy is dated before it is put in place, so the name holds the new text with
// the input's date from the first moment, and a file another program put at the name
// meanwhile keeps its own date.
TEST_F(OutputAsideTest, TheKeptDateIsSetOnTheCopyBeforeItIsPlaced) {
  const struct timespec inputTime = {1000000000, 123456789};
  const struct timespec times[2] = {{0, UTIME_OMIT}, inputTime};
  ASSERT_EQ(utimensat(AT_FDCWD, tree.path("IN.TXT").c_str(), times, 0), 0);
  reopenInput();
  for (const OutputPlacement placement : {OutputPlacement::New, OutputPlacement::Replace}) {
    std::filesystem::remove(tree.path("OUT.TX@"));
    if (placement == OutputPlacement::Replace) tree.write("OUT.TX@", "old");
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, placement);
    aside.keepsDate = true;
    writeAll(out, "new\r\n");
    closeWrittenFile(out);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
    EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
    EXPECT_TRUE(sameTime(modifiedAt(tree.path("OUT.TX@")), inputTime));
  }
  std::filesystem::remove(tree.path("OUT.TX@"));
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New);
  aside.keepsDate = true;
  writeAll(out, "mine\r\n");
  closeWrittenFile(out);
  tree.write("OUT.TX@", "theirs");
  const struct timespec theirs = modifiedAt(tree.path("OUT.TX@"));
  EXPECT_EQ(settleOutput(aside), SettleResult::NameTaken);
  EXPECT_TRUE(sameTime(modifiedAt(tree.path("OUT.TX@")), theirs)) << "their file was dated";
  EXPECT_TRUE(sameTime(modifiedAt(aside.asidePath), inputTime)) << "the copy waits dated";
  aside.replaces = true;
  EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  EXPECT_TRUE(sameTime(modifiedAt(tree.path("OUT.TX@")), inputTime));
}

TEST_F(OutputAsideTest, ANameTakenMeanwhileByTheInputIsNeverReplaced) {
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New);
  writeAll(out, "mine\r\n");
  closeWrittenFile(out);
  ASSERT_EQ(link(tree.path("IN.TXT").c_str(), tree.path("OUT.TX@").c_str()), 0);
  EXPECT_EQ(settleOutput(aside), SettleResult::NameTaken);
  aside.replaces = true;
  try {
    settleOutput(aside);
    ADD_FAILURE() << "the input was replaced";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure, "File already open");
  }
  EXPECT_EQ(tree.read("IN.TXT"), "input\r\n");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

TEST_F(OutputAsideTest, TheInputItselfOrAFolderIsNeverTakenForTheOutput) {
  ASSERT_EQ(symlink(tree.path("IN.TXT").c_str(), tree.path("LINK.TX@").c_str()), 0);
  ASSERT_EQ(link(tree.path("IN.TXT").c_str(), tree.path("HARD.TX@").c_str()), 0);
  tree.makeDirectory("DIR.TX@");
  struct Case {
    const char* name;
    const char* failure;
  } cases[] = {{"IN.TXT", "File already open"},
               {"LINK.TX@", "File already open"},
               {"HARD.TX@", "File already open"},
               {"DIR.TX@", "Path/File access error"},
               {"NOPE/OUT.TX@", "Path not found"}};
  for (const Case& c : cases) {
    OutputAside aside;
    try {
      FileHandle out = createOutputAside(tree.path(c.name), input, aside, OutputPlacement::Replace);
      closeFile(out);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, c.failure) << c.name;
    }
  }
  EXPECT_EQ(tree.read("IN.TXT"), "input\r\n");
  EXPECT_EQ(entriesIn(tree.root), 4u);
}

// The output's folder is checked when the run first writes in it; one that goes away
// (or becomes a file) later is still "Path not found", and nothing is left.
TEST_F(OutputAsideTest, AFolderGoneAfterItsFirstOutputIsPathNotFound) {
  // With the run's listings the folder of the first output is held open, and gone all
  // the same.
  for (const bool withListings : {false, true}) {
    for (const bool becomesFile : {false, true}) {
      const std::string folder = becomesFile ? "LATER.FIL" : "LATER.DIR";
      DirectoryListings listings;
      DirectoryListings* run = withListings ? &listings : nullptr;
      tree.makeDirectory(folder);
      OutputAside first;
      FileHandle out = createOutputAside(tree.path(folder + "/ONE.TX@"), input, first,
                                         OutputPlacement::New, {}, run);
      closeWrittenFile(out);
      EXPECT_EQ(settleOutput(first), SettleResult::Placed);
      std::filesystem::remove_all(tree.path(folder));
      if (becomesFile) tree.write(folder, "");
      OutputAside second;
      try {
        FileHandle again = createOutputAside(tree.path(folder + "/TWO.TX@"), input, second,
                                             OutputPlacement::New, {}, run);
        closeFile(again);
        ADD_FAILURE() << folder << ": the output was created";
      } catch (const FileError& error) {
        EXPECT_EQ(error.failure, "Path not found") << folder;
      }
      EXPECT_TRUE(second.asidePath.empty()) << folder;
      std::filesystem::remove_all(tree.path(folder));
    }
  }
}

TEST_F(OutputAsideTest, EachNewOutputGoesInTheFolderItsPathNames) {
  // The run holds the folder of its last output open; outputs that take turns between
  // folders, and a folder removed and made again, still go where their paths say.
  tree.makeDirectory("a");
  tree.makeDirectory("b");
  DirectoryListings listings;
  struct Step {
    const char* output;
    bool remakeA;  // "a" is removed and made again first
  } steps[] = {{"a/ONE.TX@", false},  {"b/TWO.TX@", false}, {"a/THREE.TX@", false},
               {"a/FOUR.TX@", false}, {"a/FIVE.TX@", true}, {"SIX.TX@", false}};
  for (const Step& step : steps) {
    if (step.remakeA) {
      std::filesystem::remove_all(tree.path("a"));
      tree.makeDirectory("a");
    }
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path(step.output), input, aside, OutputPlacement::New,
                                       step.output, &listings);
    writeAll(out, std::string(step.output) + "\r\n");
    closeWrittenFile(out);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed) << step.output;
    EXPECT_EQ(tree.read(step.output), std::string(step.output) + "\r\n");
  }
  EXPECT_EQ(entriesIn(tree.path("a")), 1u) << "FIVE alone in the folder made again";
  EXPECT_EQ(entriesIn(tree.path("b")), 1u);
  EXPECT_EQ(entriesIn(tree.root), 4u) << "IN.TXT, a, b, SIX.TX@";
}

// An access ACL in the form the system keeps it (system.posix_acl_access): a
// version word, then tag, permissions and id of each entry, in tag order.
std::string accessAcl(uint32_t deniedUser) {
  struct Entry {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {
      {0x01, 6, ~0u}, {0x02, 0, deniedUser}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  std::string bytes(4, '\0');
  bytes[0] = 2;
  for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(size));
}

struct stat infoOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

TEST_F(OutputAsideTest, AsRootAReplacedOutputKeepsOwnerGroupAclAndAttributes) {
  ASSERT_EQ(geteuid(), 0u) << "the tests run as root";
  const std::string old = tree.path("OUT.TX@");
  tree.write("OUT.TX@", "old");
  ASSERT_EQ(chown(old.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(old.c_str(), 0640), 0);
  const std::string acl = accessAcl(1234);
  ASSERT_EQ(lsetxattr(old.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(lsetxattr(old.c_str(), "user.origin", "scanned", 7, 0), 0);
  ASSERT_EQ(lsetxattr(old.c_str(), "user.empty", "", 0, 0), 0);

  writeOutput("new\r\n", false, OutputPlacement::Replace);
  EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
  struct stat info = infoOf(old);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(attribute(old, "system.posix_acl_access"), acl);
  EXPECT_EQ(attribute(old, "user.origin"), "scanned");
  EXPECT_EQ(attribute(old, "user.empty"), "");
}

TEST_F(OutputAsideTest, AReplacedOutputGainsNoAclFromItsFolder) {
  // The folder gives every new file an ACL; the output it replaces had none.
  tree.makeDirectory("shared");
  const std::string acl = accessAcl(1234);
  ASSERT_EQ(
      lsetxattr(tree.path("shared").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
      0);
  const std::string old = tree.path("shared/OUT.TX@");
  {
    std::ofstream out(old);  // made before the folder's ACL applies to it
  }
  ASSERT_EQ(lremovexattr(old.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA, true);
  ASSERT_EQ(chmod(old.c_str(), 0644), 0);
  OutputAside aside;
  FileHandle out = createOutputAside(old, input, aside, OutputPlacement::Replace);
  EXPECT_NE(attribute(aside.asidePath, "system.posix_acl_access"), "(none)") << "inherited";
  writeAll(out, "new\r\n");
  closeWrittenFile(out);
  EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  EXPECT_EQ(attribute(old, "system.posix_acl_access"), "(none)");
  EXPECT_EQ(modeOf(old), 0644u);
}

TEST_F(OutputAsideTest, ANewOutputInAFolderWithADefaultAclGetsTheModeItGetsElsewhere) {
  // The input's bits less the umask, as in any folder; the folder's ACL still gives
  // the file its entries (which an open with that mode would have narrowed).
  Umask mask(022);
  tree.makeDirectory("shared");
  const std::string acl = accessAcl(1234);
  ASSERT_EQ(
      lsetxattr(tree.path("shared").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
      0);
  ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), 0644), 0);
  reopenInput();
  DirectoryListings listings;
  for (const char* name : {"shared/ONE.TX@", "shared/TWO.TX@", "PLAIN.TX@"}) {
    OutputAside aside;
    FileHandle out =
        createOutputAside(tree.path(name), input, aside, OutputPlacement::New, name, &listings);
    writeAll(out, "new\r\n");
    closeWrittenFile(out);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed) << name;
    EXPECT_EQ(modeOf(tree.path(name)), 0644u) << name;
    EXPECT_EQ(tree.read(name), "new\r\n") << name;
  }
  EXPECT_NE(attribute(tree.path("shared/TWO.TX@"), "system.posix_acl_access"), "(none)");
  EXPECT_EQ(attribute(tree.path("PLAIN.TX@"), "system.posix_acl_access"), "(none)");
}

TEST_F(OutputAsideTest, AnUnnamedCopyIsLinkedInByItsDescriptorOrThroughProc) {
  // However the run links (not yet known, by the descriptor, through /proc), a new
  // output goes in whole while its name is free, and waits for an answer when not.
  Umask mask(022);
  for (int links : {-1, 1, 0}) {
    DirectoryListings listings;
    listings.descriptorLinks = links;
    for (bool taken : {false, true}) {
      std::filesystem::remove(tree.path("OUT.TX@"));
      OutputAside aside;
      FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New,
                                         "OUT.TX@", &listings);
      ASSERT_TRUE(aside.unnamed);
      writeAll(out, "mine\r\n");
      closeWrittenFile(out);
      if (taken) tree.write("OUT.TX@", "theirs");
      EXPECT_EQ(settleOutput(aside), taken ? SettleResult::NameTaken : SettleResult::Placed)
          << links;
      abandonOutput(aside);
      EXPECT_EQ(tree.read("OUT.TX@"), taken ? "theirs" : "mine\r\n") << links;
      EXPECT_EQ(entriesIn(tree.root), 2u) << "no copy is left: " << links;
    }
    EXPECT_NE(listings.descriptorLinks, -1) << "learnt once a run";
    if (links != -1) {
      EXPECT_EQ(listings.descriptorLinks, links);
    }
  }
}

// Without /proc (a container, a chroot) and without links by descriptor (which older
// kernels keep to a privilege), an unnamed copy cannot be linked in: it is named by
// copying, and the run's later copies are named from the start. Root hides /proc in a
// mount namespace of a child of its own.
TEST_F(OutputAsideTest, WithoutProcAnUnnamedCopyIsNamedByCopying) {
  ASSERT_EQ(geteuid(), 0u) << "hiding /proc needs root";
  const std::string root = tree.root;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || access("/proc/self/fd", F_OK) == 0)
      _exit(10);
    DirectoryListings listings;
    listings.descriptorLinks = 0;  // refused, as to a user without the privilege
    int step = 11;
    for (const char* name : {"ONE.TX@", "TWO.TX@", "TAKEN.TX@"}) {
      const std::string path = root + "/" + name;
      const bool taken = std::string(name) == "TAKEN.TX@";
      OutputAside aside;
      FileHandle in = openForReading(root + "/IN.TXT");
      FileHandle out = createOutputAside(path, in, aside, OutputPlacement::New, name, &listings);
      // Only the first copy is unnamed: the run learns at its link that /proc is missing.
      if (aside.unnamed != (step == 11)) _exit(step);
      if (writeBytes(out, "mine\r\n", 6) != 6) _exit(step + 1);
      closeWrittenFile(out);
      closeFile(in);
      if (taken) std::ofstream(path) << "theirs";
      const SettleResult settled = settleOutput(aside);
      if (settled != (taken ? SettleResult::NameTaken : SettleResult::Placed)) _exit(step + 2);
      abandonOutput(aside);
      std::ifstream placed(path);
      const std::string text((std::istreambuf_iterator<char>(placed)), {});
      if (text != (taken ? "theirs" : "mine\r\n")) _exit(step + 3);
      if (listings.procFdLinks != 0) _exit(step + 4);
      step += 10;
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed (10: /proc could not be hidden)";
  EXPECT_EQ(tree.read("ONE.TX@"), "mine\r\n");
  EXPECT_EQ(tree.read("TWO.TX@"), "mine\r\n");
  EXPECT_EQ(entriesIn(tree.root), 4u) << "no copy is left";
}

TEST_F(OutputAsideTest, AnotherUserKeepsTheGroupOnlyWhereTheUserBelongsToIt) {
  // The folder is the other user's to write in; the old output is root's, group 4
  // (adm), writable by that group.
  ASSERT_EQ(chmod(tree.root.c_str(), 0777), 0);
  ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), 0644), 0);
  struct Case {
    const char* label;
    std::vector<gid_t> groups;  // the other user's supplementary groups
    mode_t oldMode;
    gid_t group;  // the group the new output has
    mode_t mode;  // and its mode
  } cases[] = {
      {"a member of the group keeps it", {4}, 0660, 4, 0660},
      // Not a member: the copy is the user's own group's, which gets only what others got.
      {"no member: the group's bits narrowed", {}, 0662, 65534, 0622},
  };
  for (const Case& c : cases) {
    const std::string old = tree.path("OUT.TX@");
    std::filesystem::remove(old);
    tree.write("OUT.TX@", "old");
    ASSERT_EQ(chown(old.c_str(), 0, 4), 0);
    ASSERT_EQ(chmod(old.c_str(), c.oldMode), 0);
    const std::string inputPath = tree.path("IN.TXT");
    const std::string outputPath = old;
    int result = runAsOtherUser(
        [&] {
          FileHandle in = openForReading(inputPath);
          OutputAside aside;
          FileHandle out = createOutputAside(outputPath, in, aside, OutputPlacement::Replace);
          if (writeBytes(out, "x\r\n", 3) != 3) return 1;
          closeWrittenFile(out);
          return settleOutput(aside) == SettleResult::Placed ? 0 : 2;
        },
        c.groups);
    ASSERT_NE(result, OtherUserUnavailable) << c.label;
    EXPECT_EQ(result, 0) << c.label;
    struct stat info = infoOf(old);
    EXPECT_EQ(info.st_uid, 65534u) << c.label;
    EXPECT_EQ(info.st_gid, c.group) << c.label;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.label << " " << std::oct << (info.st_mode & 07777);
    EXPECT_EQ(tree.read("OUT.TX@"), "x\r\n") << c.label;
  }
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

// The names of `directory`, as a caller that has listed it holds them.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

// Without a listing the sweep looks up the slots' names; with the run's listing of the
// folder it takes every copy's name there, drawn names too.
TEST(AsideLeftoversTest, OnlyCopiesNoProcessHoldsAreRemoved) {
  for (const bool fromListing : {false, true}) {
    TempTree tree;
    auto sweep = [&] {
      return fromListing ? removeLeftoverAsides(tree.root, namesIn(tree.root))
                         : removeLeftoverAsides(tree.root);
    };
    struct Case {
      const char* name;
      bool held;            // a running process holds its lock
      bool removedBySlots;  // what the sweep without a listing does with it
      bool removedFromListing;
    } cases[] = {
        {".linesweep-00000000", false, true, true},   // slot 0
        {".linesweep-10000000", true, false, false},  // slot 1, a run still writing
        {".linesweep-70000000", false, true, true},   // slot 7, the last
        {".linesweep-80000000", false, false, true},  // past the slots: a drawn name
        {".linesweep-0a1b2c3d", false, false, true},
        {".linesweep-short", false, false, false},     // not a name the program makes
        {".linesweep-ABCDEFGH", false, false, false},  // nor this
        {"linesweep-0a1b2c3d", false, false, false},
    };
    std::vector<int> locks;
    int expected = 0;
    for (const Case& c : cases) {
      tree.write(c.name, "partial");
      expected += fromListing ? c.removedFromListing : c.removedBySlots;
      if (!c.held) continue;
      int fd = open(tree.path(c.name).c_str(), O_RDONLY);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
    // A link is never followed, nor taken for a copy.
    ASSERT_EQ(
        symlink(tree.path("linesweep-0a1b2c3d").c_str(), tree.path(".linesweep-20000000").c_str()),
        0);
    EXPECT_EQ(sweep(), expected) << fromListing;
    for (const Case& c : cases)
      EXPECT_EQ(std::filesystem::exists(tree.path(c.name)),
                !(fromListing ? c.removedFromListing : c.removedBySlots))
          << c.name << " " << fromListing;
    EXPECT_TRUE(isLink(tree.path(".linesweep-20000000")));
    for (int fd : locks) close(fd);
    EXPECT_EQ(sweep(), 1) << "released: the copy of a run that ended";
    EXPECT_FALSE(std::filesystem::exists(tree.path(".linesweep-10000000")));
  }
}

// With a listing, the sweep looks only at what it names: the copies and the spare
// folder listed are swept; a copy a killed run left after the listing was made waits
// for the next run, and a listing with neither leaves the folder unopened.
TEST(AsideLeftoversTest, TheSweepLooksOnlyAtWhatTheListingNames) {
  struct Case {
    const char* label;
    bool copyListed;   // the killed run's copy was there when the folder was listed
    bool spareListed;  // so was the spare folder, with a copy of its own inside
    int removed;
  } cases[] = {
      {"nothing of the program listed", false, false, 0},
      {"a copy listed", true, false, 1},
      {"the spare folder listed", false, true, 1},
      {"both listed", true, true, 2},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.write("A.TXT", "text");
    const std::string spare = spareFolderName();
    if (c.copyListed) tree.write(".linesweep-0a1b2c3d", "partial");
    if (c.spareListed) {
      tree.makeDirectory(spare);
      tree.write(spare + "/.linesweep-5e6f7g8h", "partial");
    }
    const std::vector<std::string> listed = namesIn(tree.root);
    tree.write(".linesweep-00000000", "partial");  // made after the listing
    EXPECT_EQ(removeLeftoverAsides(tree.root, listed), c.removed) << c.label;
    EXPECT_FALSE(std::filesystem::exists(tree.path(".linesweep-0a1b2c3d"))) << c.label;
    EXPECT_FALSE(std::filesystem::exists(tree.path(spare))) << c.label;
    EXPECT_TRUE(std::filesystem::exists(tree.path(".linesweep-00000000"))) << c.label;
    EXPECT_EQ(removeLeftoverAsides(tree.root), 1) << "the next run's sweep: " << c.label;
  }
}

// A copy takes the first slot no other entry holds; once every slot is taken, a name
// drawn at random in the user's spare folder, which goes with the copy; or beside the
// slots where something else holds the spare folder's name. Either way the slots'
// owners are left alone.
TEST(AsideLeftoversTest, ACopyTakesTheFirstFreeSlot) {
  struct Case {
    unsigned taken;
    bool spareNameHeld;  // a file of that name is there
  } cases[] = {{0, false}, {1, false}, {5, false}, {AsideSlots, false}, {AsideSlots, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.taken) + (c.spareNameHeld ? ", spare name held" : ""));
    TempTree tree;
    tree.write("IN.TXT", "input\r\n");
    const std::string spare = spareFolderIn(tree.root);
    if (c.spareNameHeld) tree.write(spareFolderName(), "a file of that name");
    std::vector<int> locks;
    for (unsigned slot = 0; slot < c.taken; ++slot) {
      const std::string name = asideNameIn(tree.root, slot);
      std::ofstream(name) << "another run's copy";
      int fd = open(name.c_str(), O_RDONLY);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
    FileHandle input = openForReading(tree.path("IN.TXT"));
    OutputAside aside;
    // A folder whose file system makes no unnamed files: the copy takes a slot.
    DirectoryListings listings;
    listings.namedCopiesOnly.insert(tree.root);
    FileHandle out = createOutputAside(tree.path("IN.TX@"), input, aside, OutputPlacement::New,
                                       "IN.TX@", &listings);
    EXPECT_FALSE(aside.unnamed);
    if (c.taken < AsideSlots)
      EXPECT_EQ(aside.asidePath, asideNameIn(tree.root, c.taken));
    else if (!c.spareNameHeld)
      EXPECT_EQ(aside.asidePath.find(spare + "/.linesweep-"), 0u) << aside.asidePath;
    else
      EXPECT_EQ(aside.asidePath.find(tree.root + "/.linesweep-"), 0u) << aside.asidePath;
    EXPECT_EQ(std::filesystem::is_directory(spare), c.taken == AsideSlots && !c.spareNameHeld);
    writeAll(out, "converted\r\n");
    closeWrittenFile(out);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
    closeFile(input);
    EXPECT_EQ(tree.read("IN.TX@"), "converted\r\n");
    EXPECT_EQ(std::filesystem::is_directory(spare), false) << "the spare folder outlived its copy";
    EXPECT_EQ(std::filesystem::exists(spare), c.spareNameHeld);
    for (unsigned slot = 0; slot < c.taken; ++slot)
      EXPECT_TRUE(std::filesystem::exists(asideNameIn(tree.root, slot))) << slot;
    for (int fd : locks) close(fd);
  }
}

// A copy that found every slot taken is found by the next sweep without a listing:
// in the spare folder, whose name is looked up; beside the slots, by a listing of the
// folder, where something else holds that name. A copy still held stays, and so does
// the folder it is in; a folder of another user's is never looked into.
TEST(AsideLeftoversTest, ACopyUnderADrawnNameIsFoundWithoutAListing) {
  struct Case {
    const char* label;
    bool folderAtName;  // a folder holds the spare folder's name (else a file does)
    bool ownFolder;     // the user's own
    bool held;          // the drawn copy's run still holds it
    bool removed;       // the copy is gone after the sweep
  } cases[] = {
      {"a killed run's copy in the spare folder", true, true, false, true},
      {"a copy in progress there", true, true, true, false},
      {"beside the slots, a file at the spare folder's name", false, false, false, true},
      {"beside the slots, another user's folder at the name", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempTree tree;
    const std::string spare = spareFolderIn(tree.root);
    const std::string theirs = asideNameIn(spare, 0x7e1u);
    if (c.folderAtName) {
      ASSERT_EQ(mkdir(spare.c_str(), 0700), 0);
    } else {
      tree.write(spareFolderName(), "not a folder");
    }
    if (c.folderAtName && !c.ownFolder) {
      std::ofstream(theirs) << "theirs";
      ASSERT_EQ(chown(spare.c_str(), 65534, 65534), 0);
    }
    const std::string copy = asideNameIn(c.ownFolder ? spare : tree.root, 0x5eed1234u);
    std::ofstream(copy) << "a partial copy";
    const int lock = open(copy.c_str(), O_RDONLY);
    if (c.held) {
      ASSERT_EQ(flock(lock, LOCK_EX), 0);
    }
    EXPECT_EQ(removeLeftoverAsides(tree.root), c.removed ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(copy), !c.removed);
    if (c.ownFolder) {
      EXPECT_EQ(std::filesystem::exists(spare), c.held) << "the folder goes once empty";
    } else if (c.folderAtName) {
      EXPECT_TRUE(std::filesystem::exists(theirs)) << "another user's folder was swept";
    }
    close(lock);
  }
}

// Where neither a rename without replacing nor a link works, the complete copy goes
// over a placeholder made with O_EXCL: only while the name is free, and nothing of the
// placeholder or its record is left.
TEST(PlaceholderTest, ACompleteCopyGoesOverAPlaceholderOnlyWhileTheNameIsFree) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "the name taken" : "the name free");
    TempTree tree;
    const std::string copy = asideNameIn(tree.root, 3);
    std::ofstream(copy) << "converted\r\n";
    ASSERT_EQ(chmod(copy.c_str(), 0640), 0);
    if (taken) tree.write("OUT.TX@", "theirs");
    EXPECT_EQ(placeOverPlaceholder(copy, tree.path("OUT.TX@")), taken ? EEXIST : 0);
    EXPECT_EQ(tree.read("OUT.TX@"), taken ? "theirs" : "converted\r\n");
    if (!taken) {
      EXPECT_EQ(modeOf(tree.path("OUT.TX@")), 0640u) << "the copy's own mode";
    }
    EXPECT_EQ(std::filesystem::exists(copy), taken) << "the copy stays aside when not placed";
    EXPECT_FALSE(std::filesystem::exists(spareFolderIn(tree.root)));
    EXPECT_EQ(entriesIn(tree.root), taken ? 2u : 1u);
  }
}

// A record that another run holds says that run is putting a file at the name: the
// name counts as taken. Once that run is gone its record is cleared, and the copy goes
// in.
TEST(PlaceholderTest, AnotherRunsRecordHoldsTheNameUntilThatRunIsGone) {
  TempTree tree;
  const std::string copy = asideNameIn(tree.root, 0);
  std::ofstream(copy) << "converted\r\n";
  const std::string spare = spareFolderIn(tree.root);
  ASSERT_EQ(mkdir(spare.c_str(), 0700), 0);
  const std::string record = spare + "/=OUT.TX@";
  std::ofstream(record) << "";
  const int held = open(record.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(placeOverPlaceholder(copy, tree.path("OUT.TX@")), EEXIST);
  EXPECT_FALSE(std::filesystem::exists(tree.path("OUT.TX@")));
  EXPECT_TRUE(std::filesystem::exists(record));
  close(held);
  EXPECT_EQ(placeOverPlaceholder(copy, tree.path("OUT.TX@")), 0);
  EXPECT_EQ(tree.read("OUT.TX@"), "converted\r\n");
  EXPECT_FALSE(std::filesystem::exists(spare));
}

// A record as the program writes it: the device, inode and change time of the file.
std::string identityOf(const std::string& path) {
  struct stat info = infoOf(path);
  return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
         std::to_string(info.st_ctim.tv_sec) + " " + std::to_string(info.st_ctim.tv_nsec) + "\n";
}

bool isBefore(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// What a killed run left of a placement: the sweep removes a placeholder only where
// its record names that very empty file, or, for a record that holds nothing yet, an
// empty file of mode 0 of the user's own made after the record. Every other file at
// the name stays; a record still held keeps everything.
TEST(PlaceholderTest, TheSweepRemovesOnlyAPlaceholderItsRecordNames) {
  enum class Record { Names, NamesAnother, Nothing, Garbage };
  struct Case {
    const char* label;
    mode_t mode;  // of the file at the output name
    bool empty;
    bool othersFile;
    Record record;
    bool madeBeforeRecord;
    bool held;  // the record's run still holds it
    bool nameRemoved;
    bool recordRemoved;
  } cases[] = {
      {"the placeholder of a killed run", 0, true, false, Record::Names, false, false, true, true},
      {"the output in place: killed after the rename", 0644, false, false, Record::NamesAnother,
       false, false, false, true},
      {"the file named, no longer empty", 0, false, false, Record::Names, false, false, false,
       true},
      {"a run still putting its file there", 0, true, false, Record::Names, false, true, false,
       false},
      {"killed as it made the placeholder", 0, true, false, Record::Nothing, false, false, true,
       true},
      {"an empty file of mode 0 older than the record", 0, true, false, Record::Nothing, true,
       false, false, true},
      {"an empty file the user made", 0644, true, false, Record::Nothing, false, false, false,
       true},
      {"another user's file, named by the record", 0, true, true, Record::Names, false, false,
       false, true},
      {"a record this program never wrote", 0, true, false, Record::Garbage, false, false, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempTree tree;
    tree.write("ELSEWHERE", "another file");
    const std::string spare = spareFolderIn(tree.root);
    ASSERT_EQ(mkdir(spare.c_str(), 0700), 0);
    const std::string record = spare + "/=OUT.TX@";
    const std::string name = tree.path("OUT.TX@");
    auto makeRecord = [&] { std::ofstream(record) << ""; };
    auto makeName = [&] {
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0);
      ASSERT_GE(fd, 0);
      if (!c.empty) {
        ASSERT_EQ(write(fd, "text", 4), 4);
      }
      ASSERT_EQ(fchmod(fd, c.mode), 0);
      if (c.othersFile) {
        ASSERT_EQ(fchown(fd, 65534, 65534), 0);
      }
      close(fd);
    };
    if (c.madeBeforeRecord) {
      makeName();
      makeRecord();
      // Changed until its time is past the file's, however coarse the clock.
      for (int i = 0; i < 1000000 && !isBefore(infoOf(name).st_ctim, infoOf(record).st_ctim); ++i)
        ASSERT_EQ(chmod(record.c_str(), 0600), 0);
    } else {
      makeRecord();
      makeName();
    }
    // A record that holds nothing is left as made: a write would change its time.
    if (c.record == Record::Names) std::ofstream(record) << identityOf(name);
    if (c.record == Record::NamesAnother)
      std::ofstream(record) << identityOf(tree.path("ELSEWHERE"));
    if (c.record == Record::Garbage) std::ofstream(record) << "not a record\n";
    const int lock = open(record.c_str(), O_RDONLY);
    if (c.held) {
      ASSERT_EQ(flock(lock, LOCK_EX), 0);
    }
    EXPECT_EQ(removeLeftoverAsides(tree.root), c.recordRemoved ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(name), !c.nameRemoved);
    EXPECT_EQ(std::filesystem::exists(record), !c.recordRemoved);
    EXPECT_EQ(std::filesystem::exists(spare), !c.recordRemoved) << "the folder goes once empty";
    close(lock);
  }
}

// A run reads a searched folder once: the case-blind look-up of the outputs and the
// sweep of leftover copies take the search's listing.
TEST(DirectoryListingsTest, TheSearchsListingServesTheLookUpsAndTheSweep) {
  TempTree tree;
  tree.write("IN.TXT", "input\r\n");
  tree.write("Old.TX@", "old");
  tree.write(".linesweep-0a1b2c3d", "partial");  // a killed run's copy
  DirectoryListings listings;
  SearchRecord search;
  ASSERT_EQ(findFirst(search, tree.path("*.TXT"), 0, &listings), SearchFound);
  EXPECT_EQ(getFoundName(search), "IN.TXT");
  EXPECT_EQ(foundPath(search), tree.path("IN.TXT"));
  tree.write("later.tx@", "made by another program after the search");
  EXPECT_EQ(lookUpInFolder(tree.root, "OLD.TX@", &listings).path, tree.path("Old.TX@"));
  EXPECT_EQ(lookUpInFolder(tree.root, "LATER.TX@", &listings).path, tree.path("LATER.TX@"));
  FileHandle input = openForReading(tree.path("IN.TXT"));
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("IN.TX@"), input, aside, OutputPlacement::New,
                                     "IN.TX@", &listings);
  EXPECT_FALSE(std::filesystem::exists(tree.path(".linesweep-0a1b2c3d")));
  writeAll(out, "converted\r\n");
  closeWrittenFile(out);
  EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  noteCreatedName(listings, aside.finalPath);
  closeFile(input);
  EXPECT_EQ(tree.read("IN.TX@"), "converted\r\n");
  // A second search reads the folder afresh, and the run's own names stay known.
  ASSERT_EQ(findFirst(search, tree.path("*.TX@"), 0, &listings), SearchFound);
  EXPECT_EQ(search.matches, (std::vector<std::string>{"IN.TX@", "later.tx@", "Old.TX@"}));
  EXPECT_EQ(lookUpInFolder(tree.root, "LATER.TX@", &listings).path, tree.path("later.tx@"));
  EXPECT_EQ(lookUpInFolder(tree.root, "in.tx@", &listings).path, tree.path("IN.TX@"));
}

TEST_F(OutputAsideTest, ACopyInProgressIsHeldAgainstTheSweep) {
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside, OutputPlacement::New);
  writeAll(out, "mine\r\n");
  closeWrittenFile(out);  // the writer is done; the copy is still held until settled
  EXPECT_EQ(removeLeftoverAsides(tree.root), 0);
  EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  EXPECT_EQ(tree.read("OUT.TX@"), "mine\r\n");
}

TEST(InputOpen, OnlyARegularFileIsReadAndNothingBlocks) {
  TempTree tree;
  ASSERT_EQ(mkfifo(tree.path("PIPE.TXT").c_str(), 0644), 0);
  tree.makeDirectory("DIR.TXT");
  for (const char* name : {"PIPE.TXT", "DIR.TXT", "/dev/null"}) {
    std::string path = name[0] == '/' ? std::string(name) : tree.path(name);
    try {
      FileHandle file = openForReading(path);
      closeFile(file);
      ADD_FAILURE() << name << " was opened for reading";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, "Path/File access error") << name;
    }
  }
}

// A name the run's listing lacks is free without another look at the folder; one that
// another program makes after the listing is still never written over.
TEST(DirectoryListingsTest, ANameMadeAfterTheListingIsMetWhenTheCopyIsPutInPlace) {
  TempTree tree;
  tree.write("IN.TXT", "input\r\n");
  DirectoryListings listings;
  SearchRecord search;
  ASSERT_EQ(findFirst(search, tree.path("*.TXT"), 0, &listings), SearchFound);
  tree.write("IN.TX@", "made by another program after the search");
  const DosLookup output = lookUpInFolder(tree.root, "IN.TX@", &listings);
  EXPECT_FALSE(nameTaken(output)) << "the listing answers";
  FileHandle input = openForReading(tree.path("IN.TXT"));
  OutputAside aside;
  FileHandle out =
      createOutputAside(output.path, input, aside, OutputPlacement::New, "IN.TX@", &listings);
  writeAll(out, "converted\r\n");
  closeWrittenFile(out);
  EXPECT_EQ(settleOutput(aside), SettleResult::NameTaken);
  abandonOutput(aside);
  closeFile(input);
  EXPECT_EQ(tree.read("IN.TX@"), "made by another program after the search");
}

// A folder the run made holds only the run's names: they are looked up without a
// listing or a look at their spellings, and a name another program makes there
// meanwhile is still met when the copy is put in place.
TEST(DirectoryListingsTest, AFolderTheRunMadeKnowsItsNamesWithoutLooking) {
  TempTree tree;
  tree.write("IN.TXT", "input\r\n");
  tree.makeDirectory("made");
  DirectoryListings listings;
  noteMadeFolder(listings, tree.path("made"));
  noteCreatedName(listings, tree.path("made/First.TX@"));
  tree.write("made/First.TX@", "the run's own");
  EXPECT_EQ(lookUpInFolder(tree.path("made"), "FIRST.TX@", &listings).path,
            tree.path("made/First.TX@"));
  tree.write("made/LATE.TX@", "made by another program");
  const DosLookup late = lookUpInFolder(tree.path("made"), "LATE.TX@", &listings);
  EXPECT_FALSE(nameTaken(late)) << "the run's knowledge answers";
  FileHandle input = openForReading(tree.path("IN.TXT"));
  OutputAside aside;
  FileHandle out =
      createOutputAside(late.path, input, aside, OutputPlacement::New, "LATE.TX@", &listings);
  writeAll(out, "converted\r\n");
  closeWrittenFile(out);
  EXPECT_EQ(settleOutput(aside), SettleResult::NameTaken);
  abandonOutput(aside);
  closeFile(input);
  EXPECT_EQ(tree.read("made/LATE.TX@"), "made by another program");
}

// A one-file run in a folder of a few names reads it once (fewer names than the
// output's spellings), and that listing answers the output's look-up in every spelling
// and the sweep of leftover copies; past that size the same run looks up the name's
// spellings and the copies' slots instead, with the same answers. On a tmpfs, whose
// folder sizes count their names.
TEST(DirectoryListingsTest, AFolderOfAFewNamesIsListedOnceForTheLookUpAndTheSweep) {
  struct statfs kind {};
  ASSERT_EQ(statfs("/dev/shm", &kind), 0) << "the test needs /dev/shm";
  ASSERT_EQ(static_cast<unsigned long>(kind.f_type), TMPFS_MAGIC) << "/dev/shm is no tmpfs";
  struct Case {
    const char* label;
    int others;   // names beside the test's own
    bool listed;  // the run lists the folder rather than trying spellings
  } cases[] = {
      {"a few names", 2, true},
      {"grown past the size that is listed", 400, false},
  };
  for (const Case& c : cases) {
    TempTree tree("/dev/shm");
    tree.write("IN.TXT", "input\r\n");
    tree.write("a.tX@", "an output in another spelling");
    tree.write(".linesweep-30000000", "a killed run's copy");
    tree.write(".linesweep-10000000", "a copy a running process holds");
    const int held = open(tree.path(".linesweep-10000000").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    for (int i = 0; i < c.others; ++i) tree.write("other-" + std::to_string(i) + ".dat", "");
    DirectoryListings listings;
    const DosLookup existing = lookUpInFolder(tree.root, "A.TX@", &listings);
    EXPECT_EQ(existing.path, tree.path("a.tX@")) << c.label;
    EXPECT_TRUE(nameTaken(existing)) << c.label;
    const DosLookup fresh = lookUpInFolder(tree.root, "NEW.TX@", &listings);
    EXPECT_FALSE(nameTaken(fresh)) << c.label;
    EXPECT_EQ(listings.byFolder.count(tree.root) != 0, c.listed) << c.label;
    FileHandle input = openForReading(tree.path("IN.TXT"));
    OutputAside aside;
    FileHandle out =
        createOutputAside(fresh.path, input, aside, OutputPlacement::New, "NEW.TX@", &listings);
    EXPECT_FALSE(std::filesystem::exists(tree.path(".linesweep-30000000"))) << c.label;
    EXPECT_TRUE(std::filesystem::exists(tree.path(".linesweep-10000000"))) << c.label;
    writeAll(out, "converted\r\n");
    closeWrittenFile(out);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed) << c.label;
    closeFile(input);
    close(held);
    EXPECT_EQ(tree.read("NEW.TX@"), "converted\r\n") << c.label;
    EXPECT_EQ(tree.read("a.tX@"), "an output in another spelling") << c.label;
  }
}

TEST(DirectoryListingsTest, ListedOnceAndTheRunsOwnNamesKnown) {
  TempTree tree;
  tree.write("Report.TX@", "old");
  DirectoryListings listings;
  auto outputIn = [&](const char* name) { return lookUpInFolder(tree.root, name, &listings).path; };
  EXPECT_EQ(outputIn("REPORT.TX@"), tree.path("Report.TX@"));
  // A name another program makes after the listing is not seen by case ...
  tree.write("other.tx@", "x");
  EXPECT_EQ(outputIn("OTHER.TX@"), tree.path("OTHER.TX@"));
  // ... but by its exact name, and the names the run makes are known at once.
  EXPECT_EQ(outputIn("other.tx@"), tree.path("other.tx@"));
  tree.write("made.tx@", "x");
  noteCreatedName(listings, tree.path("made.tx@"));
  EXPECT_EQ(outputIn("MADE.TX@"), tree.path("made.tx@"));
  // A listed name that has gone is not given out.
  std::filesystem::remove(tree.path("Report.TX@"));
  EXPECT_EQ(outputIn("REPORT.TX@"), tree.path("REPORT.TX@"));
  // Two runs know each their own folders: nothing is kept in the process between them.
  DirectoryListings other;
  EXPECT_EQ(lookUpInFolder(tree.root, "MADE.TX@", &other).path, tree.path("made.tx@"));
  std::filesystem::remove(tree.path("made.tx@"));
  EXPECT_EQ(lookUpInFolder(tree.root, "made.tx@", &other).path, tree.path("made.tx@"));
  EXPECT_FALSE(nameTaken(lookUpInFolder(tree.root, "MADE.TX@", &other)));
}

}  // namespace
