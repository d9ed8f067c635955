/*
 * Exercises the JSON-file-backed key store. Typed getters read back what was stored and refuse
 * other kinds, and removal rewrites the file. Each read sees writes from other instances and
 * outside edits. Two forked processes writing at once lose no key. An unreadable or non-object
 * file is copied aside and then treated as empty. An empty path keeps values in memory only, and
 * the standard store follows XDG_CONFIG_HOME.
 */
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TestFolder.h"
#include "platform/Json.h"

namespace kep::platform {
namespace {

// A file that is missing or does not parse gives a null JSON value, which no expected object
// equals.
nlohmann::json fileContents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str()).value_or(nlohmann::json());
}

TEST(UserDefaults, StoresTypedValuesPerKey) {
    testing::TestFolder folder;
    // The folders above the file do not exist yet, so the first successful write must create them.
    const auto file = folder / "nested/kep-sample/defaults.json";
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.value("kep.tipsDismissed"));
    EXPECT_TRUE(defaults.setValue("kep.tipsDismissed", true));
    EXPECT_TRUE(defaults.setValue("midi_mappings_v1", nlohmann::json::array({0, 7, 74})));
    EXPECT_TRUE(defaults.setValue("count", 3));
    EXPECT_TRUE(defaults.setValue("name", "a/b"));

    EXPECT_EQ(defaults.boolValue("kep.tipsDismissed"), true);
    EXPECT_EQ(defaults.value("midi_mappings_v1"), nlohmann::json::array({0, 7, 74}));
    EXPECT_EQ(defaults.integerValue("count"), 3);
    EXPECT_EQ(defaults.numberValue("count"), 3.0);
    EXPECT_EQ(defaults.stringValue("name"), "a/b");
    // Kinds are not converted.
    EXPECT_FALSE(defaults.boolValue("count"));
    EXPECT_FALSE(defaults.integerValue("name"));
    EXPECT_FALSE(defaults.stringValue("kep.tipsDismissed"));

    EXPECT_TRUE(defaults.removeValue("count"));
    EXPECT_FALSE(defaults.value("count"));
    // The file itself holds exactly the remaining keys, not only what the instance reports.
    EXPECT_EQ(fileContents(file),
              (nlohmann::json{{"kep.tipsDismissed", true}, {"midi_mappings_v1", {0, 7, 74}}, {"name", "a/b"}}));
}

TEST(UserDefaults, SeesWritesOfOtherInstances) {
    testing::TestFolder folder;
    const auto file = folder / "defaults.json";
    UserDefaults a(file), b(file);
    a.setValue("x", 1);
    EXPECT_EQ(b.integerValue("x"), 1);
    b.setValue("y", 2);
    a.setValue("x", 3);  // a re-reads before writing, so b's key survives
    EXPECT_EQ(b.integerValue("x"), 3);
    EXPECT_EQ(a.integerValue("y"), 2);
    // A change made behind both instances' backs.
    std::ofstream(file) << R"({"x": 9, "y": 2, "z": 5})";
    EXPECT_EQ(a.integerValue("z"), 5);
    EXPECT_EQ(b.integerValue("x"), 9);
}

TEST(UserDefaults, TwoProcessesWritingDifferentKeysLoseNeither) {
    testing::TestFolder folder;
    const auto file = folder / "defaults.json";
    constexpr int kKeysPerProcess = 60;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        // Each child writes its own 60 keys while the other does the same, then reports through
        // its exit status.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            UserDefaults defaults(file);
            bool ok = true;
            for (int i = 0; i < kKeysPerProcess; ++i) {
                // The call comes before `&& ok`, so every key is still written after a failure.
                ok = defaults.setValue("p" + std::to_string(p) + "." + std::to_string(i), i) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that crashed, or had any write fail, fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto contents = fileContents(file);
    ASSERT_TRUE(contents.is_object());
    // 120 keys means neither process's read-modify-write dropped the other's keys.
    EXPECT_EQ(contents.size(), 2u * kKeysPerProcess);
    UserDefaults reader(file);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kKeysPerProcess; ++i) {
            EXPECT_EQ(reader.integerValue("p" + std::to_string(p) + "." + std::to_string(i)), i);
        }
    }
}

TEST(UserDefaults, DamagedFileIsSetAsideNotLost) {
    testing::TestFolder folder;
    const auto file = folder / "defaults.json";
    std::ofstream(file) << "{ not json";
    UserDefaults defaults(file);
    // Unparsable content reads as no keys, not as an error.
    EXPECT_FALSE(defaults.value("a"));  // reads as empty
    EXPECT_TRUE(defaults.setValue("a", "b"));
    EXPECT_EQ(defaults.stringValue("a"), "b");
    // The damaged bytes are kept unchanged beside the file, under its name plus ".damaged".
    std::ifstream aside(folder / "defaults.json.damaged");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{ not json");

    // A top level that is not an object is damaged too.
    std::ofstream(file) << "[1, 2]";
    EXPECT_FALSE(defaults.value("a"));
    EXPECT_TRUE(defaults.setValue("c", 1));
    // Nothing from before survives: the array content counted as empty, so only "c" is written.
    EXPECT_EQ(fileContents(file), (nlohmann::json{{"c", 1}}));
}

TEST(UserDefaults, WorksInMemoryWithoutAFileAndStandardFollowsConfigHome) {
    // An empty path means no file is read or written.
    UserDefaults memory{std::filesystem::path()};
    EXPECT_TRUE(memory.setValue("k", 1));
    EXPECT_EQ(memory.integerValue("k"), 1);
    EXPECT_TRUE(memory.removeValue("k"));
    EXPECT_FALSE(memory.value("k"));

    testing::TestFolder folder;
    ::setenv("HOME", folder.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "cfg").c_str(), 1);
    // With XDG_CONFIG_HOME set, the standard file sits under it in kep-sample/defaults.json.
    EXPECT_EQ(UserDefaults::standard().file(), folder / "cfg/kep-sample/defaults.json");
    EXPECT_STRNE(defaultsSuiteIdentifier(), "");
}

} // namespace
} // namespace kep::platform
