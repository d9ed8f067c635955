/*
 * Tests where storageRoot, configFolder and makeTemporaryFolder put their folders as HOME,
 * XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR change, all under a scratch TestFolder. Environment
 * sets each variable and restores it when it goes out of scope, so one case cannot leak into the
 * next or into other tests.
 */
#include "platform/StorageFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "TestFolder.h"

namespace kep::platform {
namespace {

// Restores the variables it touched when the test ends.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first set of a name saves its value, so repeated sets still restore what was
        // there before the test.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // nullopt records that the variable was unset, so the destructor unsets it again.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value unsets the variable, which the cases show as "(unset)".
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(StorageFolders, RootFollowsHomeAndXdgAndIsCreated) {
    testing::TestFolder folder;
    const auto home = folder.path().string();
    const auto data = (folder / "data").string();
    const auto config = (folder / "conf").string();
    const struct {
        const char* home;
        const char* xdgData;
        const char* xdgConfig;
        std::optional<std::filesystem::path> root;
        std::optional<std::filesystem::path> configRoot;
    } cases[] = {
        {home.c_str(), nullptr, nullptr, folder / ".local/share/Kep Music/Kep Sample", folder / ".config/kep-sample"},
        {home.c_str(), data.c_str(), config.c_str(), folder / "data/Kep Music/Kep Sample", folder / "conf/kep-sample"},
        // Relative XDG values are ignored.
        {home.c_str(), "rel/data", "rel/conf", folder / ".local/share/Kep Music/Kep Sample", folder / ".config/kep-sample"},
        {home.c_str(), "", "", folder / ".local/share/Kep Music/Kep Sample", folder / ".config/kep-sample"},
        // No usable HOME: no storage at all, even with XDG variables set.
        {nullptr, data.c_str(), config.c_str(), std::nullopt, std::nullopt},
        {"", data.c_str(), config.c_str(), std::nullopt, std::nullopt},
        {"relative/home", data.c_str(), config.c_str(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh Environment per case restores all three variables at the end of each iteration.
        Environment env;
        env.set("HOME", c.home);
        env.set("XDG_DATA_HOME", c.xdgData);
        env.set("XDG_CONFIG_HOME", c.xdgConfig);
        SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") + " XDG_DATA_HOME=" +
                     (c.xdgData ? c.xdgData : "(unset)"));
        EXPECT_EQ(storageRoot(), c.root);
        EXPECT_EQ(configFolder(), c.configRoot);
        // A root that is found must also exist as a folder, since storageRoot creates it.
        if (c.root) {
            EXPECT_TRUE(std::filesystem::is_directory(*c.root));
        }
    }
}

TEST(StorageFolders, RootIsMissingWhenItCannotBeCreated) {
    testing::TestFolder folder;
    Environment env;
    env.set("HOME", folder.path().c_str());
    // A file where a folder must go.
    const auto blocker = folder / "blocker";
    // The temporary stream writes one byte and closes at the end of the statement, leaving a file
    // where the data folder has to go.
    std::ofstream(blocker).put('x');
    env.set("XDG_DATA_HOME", blocker.c_str());
    EXPECT_FALSE(storageRoot());
}

TEST(StorageFolders, TemporaryFoldersAreNewAndNamedWithPrefixAndUuid) {
    testing::TestFolder folder;
    Environment env;
    env.set("TMPDIR", folder.path().c_str());
    auto a = makeTemporaryFolder("kep-export-");
    auto b = makeTemporaryFolder("kep-export-");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->parent_path(), folder.path());
    EXPECT_TRUE(std::filesystem::is_directory(*a));
    EXPECT_TRUE(std::filesystem::is_empty(*a));
    const auto name = a->filename().string();
    EXPECT_EQ(name.rfind("kep-export-", 0), 0u);
    // 36 is the length of a UUID in its text form, so the name is the prefix followed by the UUID
    // alone.
    EXPECT_EQ(name.size(), std::string("kep-export-").size() + 36);

    // A prefix cannot lead the folder elsewhere.
    auto c = makeTemporaryFolder("../x/");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parent_path(), folder.path());

    env.set("TMPDIR", (folder / "missing").c_str());
    // TMPDIR naming a folder that does not exist gives no folder.
    EXPECT_FALSE(makeTemporaryFolder("x"));
}

} // namespace
} // namespace kep::platform
