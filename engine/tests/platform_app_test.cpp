#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Reset();
    app::Reset();
  }
  void TearDown() override { app::Reset(); }
};

TEST_F(AppTest, DefaultFacts) {
  EXPECT_EQ(app::Version(), "1.0.0");
  EXPECT_EQ(app::ProductName(), "TheLegendOfVarel");
  EXPECT_EQ(app::Platform(), "Android");
  EXPECT_TRUE(app::IsPlayMode());
}

TEST_F(AppTest, AssetsFromTheFlagElseTheEnvironment) {
  TempDataFolder data;
  fs::create_directories(data.Path() + "/env/assets");
  fs::create_directories(data.Path() + "/flag/assets");
  const char* saved = std::getenv("VAREL_ASSETS");
  std::string savedValue = saved ? saved : "";
  ::setenv("VAREL_ASSETS", (data.Path() + "/env/assets").c_str(), 1);

  AppSettings s = app::Settings();
  s.assetsPath.clear();
  s.streamingAssetsPath.clear();
  app::Configure(s);
  EXPECT_EQ(app::AssetsPath(), data.Path() + "/env/assets");
  EXPECT_EQ(app::StreamingAssetsPath(), data.Path() + "/env/assets/StreamingAssets");

  s.assetsPath = data.Path() + "/flag/assets";
  s.streamingAssetsPath.clear();
  app::Configure(s);
  EXPECT_EQ(app::AssetsPath(), data.Path() + "/flag/assets");

  if (saved) ::setenv("VAREL_ASSETS", savedValue.c_str(), 1);
  else ::unsetenv("VAREL_ASSETS");
}

TEST_F(AppTest, PathsLiveUnderATempDataFolderUntilItGoes) {
  AppSettings before = app::Settings();
  std::string root;
  {
    TempDataFolder data;
    root = data.Path();
    EXPECT_EQ(root.rfind("/tmp/", 0), 0u);
    EXPECT_EQ(fs::path(app::PersistentDataPath()), fs::path(root) / "TheLegendOfVarel");
    EXPECT_TRUE(fs::is_directory(app::PersistentDataPath()));
    EXPECT_EQ(fs::path(app::TemporaryCachePath()).parent_path(), fs::path(root));
    EXPECT_TRUE(fs::is_directory(app::TemporaryCachePath()));
    EXPECT_EQ(app::StreamingAssetsPath(), before.streamingAssetsPath);
  }
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(app::Settings().dataRoot, before.dataRoot);

  TempDataFolder own(true);
  EXPECT_EQ(fs::path(app::StreamingAssetsPath()), fs::path(own.Path()) / "StreamingAssets");
}

TEST_F(AppTest, BadSettingsAreRefused) {
  TempDataFolder data;
  AppSettings s = app::Settings();
  for (const char* name : {"", "a/b", "..", "."}) {
    s.productName = name;
    EXPECT_THROW(app::Configure(s), PlatformError) << name;
  }
  s = app::Settings();
  s.assetsPath = data.Path() + "/no-such-folder";
  EXPECT_THROW(app::Configure(s), PlatformError);
  // A refused configuration leaves the one in force alone.
  EXPECT_EQ(app::Settings().dataRoot, data.Path());
}

TEST_F(AppTest, FlagsFillSettings) {
  const char* argv[] = {"varel", "--seconds", "3", "--assets", "/a", "--data=/d", "--host-settings", "h.json"};
  AppSettings s;
  ReadAppFlags(s, 8, argv);
  EXPECT_EQ(s.assetsPath, "/a");
  EXPECT_EQ(s.dataRoot, "/d");
  EXPECT_EQ(s.hostSettingsPath, "h.json");

  const char* missing[] = {"varel", "--assets"};
  EXPECT_THROW(ReadAppFlags(s, 2, missing), PlatformError);
}

TEST_F(AppTest, ListenersRunInOrderAndSurviveAFailingOne) {
  std::vector<std::string> seen;
  app::AddPauseListener([&](bool p) { seen.push_back(p ? "pause1" : "resume1"); });
  app::AddPauseListener([&](bool) { throw std::runtime_error("boom"); });
  int second = app::AddPauseListener([&](bool p) { seen.push_back(p ? "pause3" : "resume3"); });
  app::AddFocusListener([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  app::AddLowMemoryHandler([&] { seen.push_back("low"); });
  app::AddQuitListener([&] { seen.push_back("quit"); });

  LogCapture log;
  app::RaisePause(true);
  app::RemoveListener(second);
  app::RaisePause(false);
  app::RaiseFocus(false);
  app::RaiseLowMemory();
  app::RaiseQuit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause1", "pause3", "resume1", "blur", "low", "quit"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(AppTest, StoredSettingsAndQuitRequest) {
  EXPECT_FALSE(app::QuitRequested());
  EXPECT_EQ(app::SleepTimeout(), app::kSystemSleepSetting);
  EXPECT_EQ(app::TargetFrameRate(), app::kDefaultFrameRate);
  app::RequestQuit();
  app::SetSleepTimeout(app::kNeverSleep);
  app::SetTargetFrameRate(30);
  EXPECT_TRUE(app::QuitRequested());
  EXPECT_EQ(app::SleepTimeout(), app::kNeverSleep);
  EXPECT_EQ(app::TargetFrameRate(), 30);
  app::Reset();
  EXPECT_FALSE(app::QuitRequested());
  EXPECT_EQ(app::TargetFrameRate(), app::kDefaultFrameRate);
}

TEST_F(AppTest, AHostSettingsFileThatCannotBeReadIsRefusedAtStart) {
  TempDataFolder data;
  fs::create_directories(data.Path() + "/a-folder");
  // A FIFO nobody writes to once hung the start in open().
  ASSERT_EQ(::mkfifo((data.Path() + "/fifo.json").c_str(), 0600), 0);
  AppSettings s = app::Settings();
  for (std::string bad : {data.Path() + "/missing.json", data.Path() + "/a-folder", data.Path() + "/fifo.json",
                          std::string("/dev/zero")}) {
    s.hostSettingsPath = bad;
    try {
      app::Configure(s);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find("host settings file " + bad), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(app::Settings().hostSettingsPath, "");
}

TEST_F(AppTest, OneProcessAtATimeHoldsTheDataFolder) {
  TempDataFolder data;
  std::string file;
  {
    app::DataFolderLock first;
    file = first.Path();
    EXPECT_EQ(fs::path(file), fs::path(app::PersistentDataPath()) / "client.lock");
    // A second hold (a separate open file, as another process would have) is refused.
    try {
      app::DataFolderLock second;
      ADD_FAILURE() << "the folder was locked twice";
    } catch (const PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find("is in use by another client (process " + std::to_string(::getpid()) + ")"),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_TRUE(fs::exists(file)) << "the file stays; its lock went with the holder";
  app::DataFolderLock again;

  // A data folder that cannot be made is refused with the reason.
  std::ofstream(data.Path() + "/a-file") << "x";
  AppSettings s = app::Settings();
  s.dataRoot = data.Path() + "/a-file/data";
  app::Configure(s);
  try {
    app::DataFolderLock under;
    ADD_FAILURE() << "locked a folder under a file";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be used: cannot create folder"), std::string::npos) << e.what();
  }
}

// A Unix socket bound at `path`: its descriptor, for the caller to close.
int BoundSocket(const std::string& path) {
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  EXPECT_LT(path.size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  return sock;
}

// The files the platform writes in the data folder follow no link planted in their place: `target`, outside
// the folder, is what a planted link points at.
class PlantedLinkTest : public ::testing::Test {
 protected:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetUp() override {
    target = data.Path() + "/precious";
    std::ofstream(target) << "precious";
  }
  void TearDown() override { CloseSocket(); }
  void ExpectTargetUntouched() { EXPECT_EQ(Read(target), "precious"); }

  // What can stand where a folder goes: how it is planted at a place, how it is told kept aside as it was,
  // and what the warning calls it.
  struct NoFolder {
    const char* kind;
    std::function<void(const std::string& place)> plant;
    std::function<bool(const std::string& aside)> keptAside;
    std::string said;
  };
  std::vector<NoFolder> NoFolders() {
    const std::string gone = data.Path() + "/gone";
    return {
        {"file", [](const std::string& place) { std::ofstream(place) << "kept"; },
         [](const std::string& aside) { return Read(aside) == "kept"; }, "was a regular file, not a folder"},
        {"FIFO", [](const std::string& place) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
         [](const std::string& aside) { return fs::is_fifo(fs::symlink_status(aside)); }, "was a FIFO, not a folder"},
        {"socket", [this](const std::string& place) { sock = BoundSocket(place); },
         [](const std::string& aside) { return fs::is_socket(fs::symlink_status(aside)); },
         "was a socket, not a folder"},
        {"link to nothing", [gone](const std::string& place) { fs::create_symlink(gone, place); },
         [gone](const std::string& aside) { return fs::is_symlink(aside) && fs::read_symlink(aside) == gone; },
         "was a link to nothing (No such file or directory), not a folder"},
        {"link to itself",
         [](const std::string& place) { fs::create_symlink(fs::path(place).filename(), place); },
         [](const std::string& aside) { return fs::is_symlink(aside); },
         "was a link to nothing (Too many levels of symbolic links), not a folder"},
        {"link to /dev/zero", [](const std::string& place) { fs::create_symlink("/dev/zero", place); },
         [](const std::string& aside) { return fs::is_symlink(aside) && fs::read_symlink(aside) == "/dev/zero"; },
         "was a link to a character device, not a folder"},
    };
  }
  void CloseSocket() {
    if (sock >= 0) ::close(std::exchange(sock, -1));
  }

  TempDataFolder data;
  std::string target;
  int sock = -1;
};

TEST_F(PlantedLinkTest, TheLockRefusesALinkInItsPlace) {
  const std::string folder = app::PersistentDataPath();
  fs::create_directories(folder);
  const std::string lock = folder + "/" + app::DataFolderLock::kLockFileName;
  fs::create_symlink(target, lock);
  try {
    app::DataFolderLock held;
    ADD_FAILURE() << "the lock was taken through a link";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open " + lock + ": it is a link"), std::string::npos) << e.what();
  }
  ExpectTargetUntouched();

  // A folder in its place is no lock either.
  fs::remove(lock);
  fs::create_directory(lock);
  EXPECT_THROW(app::DataFolderLock(), PlatformError);
}

TEST_F(PlantedLinkTest, TheAtomicWriterMakesItsTempFileNewAndFollowsNoLink) {
  const std::string file = data.Path() + "/ResLoadedInfo.json";
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  fs::create_symlink(target, temp);
  EXPECT_THROW(platform_files::WriteAtomic(file, "new"), PlatformError);
  ExpectTargetUntouched();
  EXPECT_FALSE(fs::exists(file));

  // A temp file of ours left by an earlier process of this id is replaced, and the mode is the asked one.
  fs::remove(temp);
  std::ofstream(temp) << "left over, and longer than what comes";
  fs::permissions(temp, fs::perms::all);
  platform_files::WriteAtomic(file, "new", 0600);
  EXPECT_EQ(Read(file), "new");
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A link at the target itself is replaced by the file, not followed.
  fs::remove(file);
  fs::create_symlink(target, file);
  platform_files::WriteAtomic(file, "newer");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(Read(file), "newer");
  ExpectTargetUntouched();
}

// A second name for a file the client writes in place (a hard link made from outside the data folder, say) is
// refused by the open every such writer uses, before anything is truncated or written: the other name's file
// is never touched. The atomic writer replaces it, which leaves the other name's file as it was too. A file of
// one name is written as before.
TEST_F(PlantedLinkTest, AFileWithASecondNameIsNeitherWrittenNorReplaced) {
  const std::string file = data.Path() + "/Log.txt";
  ASSERT_EQ(::link(target.c_str(), file.c_str()), 0);
  for (int flags : {O_WRONLY | O_APPEND | O_CREAT, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT}) {
    SCOPED_TRACE(flags);
    std::string why;
    EXPECT_EQ(platform_files::OpenPlain(file, flags, 0644, why), -1);
    EXPECT_EQ(why, platform_files::kSecondName);
    ExpectTargetUntouched();
  }
  platform_files::WriteAtomic(file, "new");
  ExpectTargetUntouched();
  EXPECT_FALSE(fs::equivalent(file, target)) << "the replacement has a name of its own";
  EXPECT_EQ(Read(file), "new");
  EXPECT_FALSE(fs::exists(file + ".tmp" + std::to_string(::getpid())));
  fs::remove(file);

  const std::string folder = app::PersistentDataPath();
  fs::create_directories(folder);
  const std::string lock = folder + "/" + app::DataFolderLock::kLockFileName;
  ASSERT_EQ(::link(target.c_str(), lock.c_str()), 0);
  try {
    app::DataFolderLock held;
    ADD_FAILURE() << "the lock was taken through a second name";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open " + lock + ": it has another name"), std::string::npos)
        << e.what();
  }
  ExpectTargetUntouched();

  // The file alone under its name: opened, and O_TRUNC empties it.
  fs::remove(target);
  fs::remove(lock);
  std::string why;
  const int fd = platform_files::OpenPlain(file, O_WRONLY | O_CREAT | O_TRUNC, 0644, why);
  ASSERT_GE(fd, 0) << why;
  ASSERT_EQ(::write(fd, "fresh", 5), 5);
  ::close(fd);
  EXPECT_EQ(Read(file), "fresh");
  platform_files::WriteAtomic(file, "newer");
  EXPECT_EQ(Read(file), "newer");
}

// A folder, FIFO or link to nothing where a whole file goes (a download, a list the client keeps) would stop
// the rename at every start, or be replaced unsaid: both writers move it aside as it is, say so once with what
// it was, and write. A link to a regular file is only replaced (above).
TEST_F(PlantedLinkTest, WhatIsNoFileInTheTargetsPlaceIsKeptAsideOnceAndTheWriteGoesOn) {
  const std::string file = data.Path() + "/ResLoadedInfo.json";
  const std::string aside = file + ".corrupt";
  const std::string gone = data.Path() + "/gone";
  const struct {
    const char* kind;
    std::function<void()> plant;
    std::function<bool()> keptAside;
    std::string said;
  } plants[] = {
      {"folder",
       [&] {
         fs::create_directories(file);
         std::ofstream(file + "/inside") << "kept";
       },
       [&] { return Read(aside + "/inside") == "kept"; }, "was a directory, not a regular file"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       [&] { return fs::is_fifo(fs::symlink_status(aside)); }, "was a FIFO, not a regular file"},
      {"link to nothing", [&] { fs::create_symlink(gone, file); },
       [&] { return fs::is_symlink(aside) && fs::read_symlink(aside) == gone; },
       "was a link to nothing (No such file or directory), not a regular file"},
      {"link to a folder", [&] { fs::create_symlink(data.Path(), file); },
       [&] { return fs::is_symlink(aside) && fs::read_symlink(aside) == data.Path(); },
       "was a link to a directory, not a regular file"},
  };
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } writers[] = {
      {"WriteAtomic", [&](const std::string& text) { platform_files::WriteAtomic(file, text); }},
      {"RenameOver",
       [&](const std::string& text) {
         std::ofstream(file + ".part") << text;
         ASSERT_EQ(platform_files::RenameOver(file + ".part", file), 0);
       }},
  };
  for (const auto& writer : writers) {
    for (const auto& plant : plants) {
      SCOPED_TRACE(std::string(writer.name) + ", " + plant.kind);
      fs::remove_all(file);
      fs::remove_all(aside);
      plant.plant();
      LogCapture log;
      writer.write("new");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
      EXPECT_EQ(Read(file), "new");
      EXPECT_TRUE(plant.keptAside()) << "as it was, under " << aside;
      EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, file + " " + plant.said + ": kept aside as " + aside));
      writer.write("newer");
      EXPECT_EQ(Read(file), "newer");
      EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "said once";
      EXPECT_FALSE(platform_files::Present(aside + ".2"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp" + std::to_string(::getpid()))));
      ExpectTargetUntouched();
    }
  }
}

// A caller that watches its file itself (the stand-in's accounts file) has what is no file there refused and
// left as it is. One that cannot be moved (a mount point) is refused with its reason: the write fails, once.
TEST_F(PlantedLinkTest, WhatIsNoFileIsRefusedWhenAskedOrWhenItCannotBeMoved) {
  const std::string file = data.Path() + "/accounts.json";
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  fs::create_directories(file);
  const std::string refused = "cannot replace " + file + ": it is a directory, not a regular file";
  try {
    platform_files::WriteAtomic(file, "new", 0600, platform_files::NotAFile::Refuse);
    ADD_FAILURE() << "written over a folder";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), refused);
  }
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  std::ofstream(temp) << "new";
  EXPECT_THROW(platform_files::RenameOver(temp, file, platform_files::NotAFile::Refuse), PlatformError);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
  EXPECT_FALSE(platform_files::Present(file + ".corrupt"));
  fs::remove(temp);
  fs::remove(file);

  fs::create_directories(file);
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", file.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no folder of this thread's own can be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{file};
  try {
    platform_files::WriteAtomic(file, "new");
    ADD_FAILURE() << "written over a mount point";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), refused + ", and cannot be moved aside as " + file +
                                         ".corrupt: Device or resource busy");
  }
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(fs::exists(temp));
}

// A file, FIFO, socket, link to nothing, to itself or to no folder where a folder of the client's goes (a
// download's folder, or a parent of one) would refuse the folder at every start ("Not a directory"): both
// folder makers move it aside as it is, say so once, and make the folder; the next start finds a folder. A link
// to a folder (a data folder kept elsewhere) is followed; what lies outside the caller's own folder is left as
// it is.
TEST_F(PlantedLinkTest, WhatIsNoFolderWhereAFolderGoesIsKeptAsideOnceAndTheFolderMade) {
  const std::string root = app::PersistentDataPath();
  const std::string place = root + "/NetAssets";
  const std::string aside = place + ".corrupt";
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } makers[] = {
      {"MakeFolder", [&](const std::string& dir) { EXPECT_EQ(platform_files::MakeFolder(dir, root), ""); }},
      {"files::CreateDirectory", [&](const std::string& dir) { files::CreateDirectory(dir); }},
  };
  for (const auto& maker : makers) {
    for (const auto& plant : NoFolders()) {
      // The folder itself, and a parent of the one made.
      for (const std::string& made : {place, place + "/NetAssets/Icons"}) {
        SCOPED_TRACE(std::string(maker.name) + ", " + plant.kind + ", " + made);
        fs::remove_all(place);
        fs::remove_all(aside);
        plant.plant(place);
        LogCapture log;
        maker.make(made);
        CloseSocket();
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(place)));
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(plant.keptAside(aside)) << "as it was, under " << aside;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, place + " " + plant.said + ": kept aside as " + aside));
        maker.make(made);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "said once";
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_FALSE(platform_files::Present(aside + ".2"));
      }
    }
  }

  // A .corrupt of an earlier start is kept too: the next name is taken.
  fs::remove_all(place);
  std::ofstream(place) << "second";
  files::CreateDirectory(place + "/Icons");
  EXPECT_TRUE(fs::is_directory(place + "/Icons"));
  EXPECT_EQ(fs::read_symlink(aside), "/dev/zero") << "the last one kept aside stays";
  EXPECT_EQ(Read(aside + ".2"), "second");

  // A link to a folder is followed, for both makers.
  const std::string elsewhere = data.Path() + "/elsewhere";
  fs::remove_all(place);
  fs::create_directories(elsewhere);
  fs::create_symlink(elsewhere, place);
  LogCapture log;
  EXPECT_EQ(platform_files::MakeFolder(place + "/NetAssets/Icons", root), "");
  files::CreateDirectory(place + "/Patch/Pre");
  EXPECT_TRUE(fs::is_symlink(place));
  EXPECT_TRUE(fs::is_directory(elsewhere + "/NetAssets/Icons"));
  EXPECT_TRUE(fs::is_directory(elsewhere + "/Patch/Pre"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  // The data folder itself, and the folder of a whole file written (a picture's, say): the same.
  AppSettings s = app::Settings();
  s.dataRoot = data.Path() + "/root";
  app::Configure(s);
  const std::string product = s.dataRoot + "/" + s.productName;
  fs::create_directories(s.dataRoot);
  std::ofstream(product) << "data";
  {
    app::DataFolderLock lock;
    EXPECT_TRUE(fs::is_directory(product));
    EXPECT_EQ(Read(product + ".corrupt"), "data");
  }
  const std::string pictures = product + "/Avatar";
  ASSERT_EQ(::mkfifo(pictures.c_str(), 0600), 0);
  platform_files::WriteAtomic(pictures + "/a.png", "png");
  EXPECT_EQ(Read(pictures + "/a.png"), "png");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pictures + ".corrupt")));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);

  // The caller's own folder and what holds it are the user's: a file there is the reason, and stays.
  const std::string users = data.Path() + "/users-file";
  std::ofstream(users) << "theirs";
  EXPECT_EQ(platform_files::MakeFolder(users + "/a/b", users),
            "cannot create folder " + users + "/a/b: Not a directory");
  EXPECT_EQ(platform_files::MakeFolder(users + "/a/b"), "cannot create folder " + users + "/a/b: Not a directory");
  EXPECT_EQ(Read(users), "theirs");
  EXPECT_FALSE(platform_files::Present(users + ".corrupt"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// The gallery's folders are the client's like any other, from the product folder down: what is no folder at
// Gallery or at an album (a link loop there held the photo's name search for good, and anything at Gallery
// stopped every save) is kept aside once, and the photo is saved.
TEST_F(PlantedLinkTest, WhatIsNoFolderAtTheGalleryOrAnAlbumIsKeptAsideOnceAndThePhotoSaved) {
  const std::string gallery = app::PersistentDataPath() + "/Gallery";
  DesktopHost host;
  for (const std::string& place : {gallery, gallery + "/Album"}) {
    const std::string aside = place + ".corrupt";
    for (const auto& plant : NoFolders()) {
      SCOPED_TRACE(place + ", " + plant.kind);
      fs::remove_all(gallery);
      fs::remove_all(gallery + ".corrupt");
      fs::create_directories(fs::path(place).parent_path());
      plant.plant(place);
      LogCapture log;
      EXPECT_EQ(host.SaveImageToAlbum({1, 2, 3}, "Album", "shot"), "shot.png");
      CloseSocket();
      EXPECT_EQ(Read(gallery + "/Album/shot.png"), "\1\2\3");
      EXPECT_TRUE(plant.keptAside(aside)) << "as it was, under " << aside;
      EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, place + " " + plant.said + ": kept aside as " + aside));
      EXPECT_EQ(host.SaveImageToAlbum({4}, "Album", "shot"), "shot_1.png");
      EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "said once";
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
  }
}

// A keep-aside that can look at no name for it (the .corrupt of a name at the system's bound) ends with that
// reason, and what was there stays: the search once ran on for good.
TEST_F(PlantedLinkTest, AKeepAsideThatCanLookAtNoNameEndsWithTheReason) {
  const std::string root = app::PersistentDataPath();
  const std::string place = root + "/" + std::string(250, 'n');
  const std::string aside = place + ".corrupt";
  std::ofstream(place) << "kept";
  EXPECT_EQ(platform_files::MakeFolder(place + "/a", root),
            "cannot create folder " + place + "/a: " + place +
                " is a regular file, not a folder, and cannot be moved aside as " + aside + ": File name too long");
  try {
    platform_files::KeepAside(place);
    ADD_FAILURE() << "kept aside";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the unreadable " + place + " cannot be kept aside as " + aside + ": File name too long");
  }
  EXPECT_EQ(Read(place), "kept");
}

// What is no folder and cannot be moved (a mount point, on a read-only disk) is the reason the folder is not
// made, naming both; every try says the same and leaves it as it is.
TEST_F(PlantedLinkTest, WhatIsNoFolderAndCannotBeMovedIsTheReasonNamingIt) {
  const std::string root = app::PersistentDataPath();
  const std::string disk = root + "/NetAssets";
  const std::string source = data.Path() + "/bound";
  fs::create_directories(disk);
  std::ofstream(source) << "bound";
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no folder of this thread's own can be mounted here";
  struct Unmount {
    std::vector<std::string> at;
    ~Unmount() {
      for (auto it = at.rbegin(); it != at.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    }
  } unmount{{disk}};
  std::ofstream(disk + "/Icons") << "kept";
  std::ofstream(disk + "/Pre") << "target";
  ASSERT_EQ(::mount(source.c_str(), (disk + "/Pre").c_str(), nullptr, MS_BIND, nullptr), 0);
  unmount.at.push_back(disk + "/Pre");
  auto refused = [&](const std::string& place, const std::string& made, const std::string& held,
                     const std::string& reason) {
    const std::string said = "cannot create folder " + made + ": " + place +
                             " is a regular file, not a folder, and cannot be moved aside as " + place +
                             ".corrupt: " + reason;
    LogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(platform_files::MakeFolder(made, root), said);
      try {
        files::CreateDirectory(made);
        ADD_FAILURE() << "made " << made;
      } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), said);
      }
    }
    EXPECT_EQ(Read(place), held);
    EXPECT_FALSE(platform_files::Present(place + ".corrupt"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  };
  {
    SCOPED_TRACE("a mount point");
    refused(disk + "/Pre", disk + "/Pre", "bound", "Device or resource busy");
  }
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  {
    SCOPED_TRACE("a read-only disk");
    refused(disk + "/Icons", disk + "/Icons/Big", "kept", "Read-only file system");
  }
}

TEST_F(PlantedLinkTest, ReadingGivesTheReasonItCannot) {
  std::string why;
  EXPECT_FALSE(platform_files::ReadAll(data.Path(), &why));
  EXPECT_EQ(why, "Is a directory");
  EXPECT_FALSE(platform_files::ReadAll(data.Path() + "/none", &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_EQ(platform_files::ReadAll(target, &why), "precious");
}

// A file put in place of one the client reads: only a regular file is read, nothing blocks (a FIFO nobody
// writes to would hang the start in open()), and no more than the cap is taken (/dev/zero never ends).
TEST_F(PlantedLinkTest, ReadingTakesOnlyARegularFileUpToItsCap) {
  const std::string fifo = data.Path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket = data.Path() + "/socket";
  sock = BoundSocket(socket);
  const std::string link = data.Path() + "/link-to-fifo";
  fs::create_symlink(fifo, link);
  const std::string four = data.Path() + "/four";
  std::ofstream(four) << "1234";

  struct Case {
    std::string path;
    size_t cap;
    std::optional<std::string> read;
    std::string why;
  } cases[] = {
      {fifo, 64, std::nullopt, "it is a FIFO, not a regular file"},
      {link, 64, std::nullopt, "it is a FIFO, not a regular file"},
      {"/dev/zero", 64, std::nullopt, "it is a character device, not a regular file"},
      {socket, 64, std::nullopt, "it is a socket, not a regular file"},
      {data.Path(), 64, std::nullopt, "Is a directory"},
      {four, 3, std::nullopt, "it is larger than 3 bytes"},
      {four, 4, "1234", ""},
      {target, platform_files::kSmallFileCap, "precious", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(platform_files::ReadAll(c.path, &why, c.cap), c.read) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
}

}  // namespace
}  // namespace engine
