// The profile registry: every "pro:profile" of every ".xml" file below a folder is read, the last one of a
// file whether or not white space follows it; profiles are kept under their numeric ids (in reading order)
// and xml ids, the first of two with one xml id stays, and every profile offered is announced; faults of
// one file are logged and the others are still read; done empties the registry.

#include "RegistryFixture.h"

#include <editor/profile/ProfileRegistry.h>

#include <common/LogCapture.h>

#include <QFile>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using editor_test::RegistryFixture;
using util::XmlString;
using wirebench::profile::Profile;
using wirebench::profile::ProfileId;
using wirebench::profile::ProfilePtr;
using wirebench::profile::ProfileRegistry;

/// A profile file of the profiles (xml id, value of the setting "level"), the elements of the root written
/// one after the other with nothing in between, or each on a line of its own.
QByteArray profileFile(const std::vector<std::pair<QString, QString>>& profiles, bool lineBreaks) {
    const QString separator = lineBreaks ? "\n  " : "";
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<pro:profiles xmlns:pro=\"http://vanview.invalid/schema/profile\""
                   " xmlns:kv=\"http://vanview.invalid/schema/keyvalue\">";
    for (const auto& [id, level] : profiles)
        text += separator + QString("<pro:profile pro:id=\"%1\"><pro:settings>"
                                    "<kv:value kv:key=\"level\" kv:value=\"%2\"/>"
                                    "<kv:node kv:key=\"colours\">"
                                    "<kv:value kv:key=\"grid\" kv:value=\"grey\"/></kv:node>"
                                    "</pro:settings></pro:profile>")
                                .arg(id, level);
    text += (lineBreaks ? "\n" : "") + QString("</pro:profiles>") + (lineBreaks ? "\n" : "");
    return text.toUtf8();
}

/// Records the announcements of the registry: (role, source, xml id).
class Announcements : public lumgen::observer::Observer {
public:
    Announcements() { ProfileRegistry::singleton().registerObserver(this); }
    ~Announcements() override { ProfileRegistry::singleton().deregisterObserver(this); }
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override {
        EXPECT_EQ(role, lumgen::observer::TypeRegistered);
        EXPECT_EQ(source, &ProfileRegistry::singleton());
        ids.push_back(payload.is<XmlString>() ? payload.get<XmlString>()->toStdString() : std::string("?"));
    }
    std::vector<std::string> ids;
};

class ProfileRegistryTest : public RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        start(); // the XML library
        registry().done();
        log_.clear();
    }
    void TearDown() override {
        registry().done();
        RegistryFixture::TearDown();
    }

    static ProfileRegistry& registry() { return ProfileRegistry::singleton(); }
    void load() { registry().loadProfiles(folder_.path("profiles").toStdString()); }

    /// The xml ids of the registry in ascending numeric id.
    static std::vector<std::string> idsInReadingOrder() {
        std::vector<std::string> ids;
        for (auto it = registry().getByIdBegin(); it != registry().getByIdEnd(); ++it)
            ids.push_back(ProfileRegistry::profileFromIterator(it)->getXmlId().toStdString());
        return ids;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& [level, text] : log_.entries())
            if (level == lumutil::Log::Error)
                texts.push_back(text);
        return texts;
    }

    lumgen::test::LogCapture log_;
};

TEST_F(ProfileRegistryTest, EveryProfileOfAFileIsReadWithOrWithoutWhiteSpaceBeforeTheClosingTag) {
    for (const bool lineBreaks : {false, true}) {
        SCOPED_TRACE(lineBreaks ? "with line breaks" : "without white space");
        registry().done();
        folder_.write("profiles/p.xml",
                      profileFile({{"beginner", "0"}, {"teacher", "10"}, {"expert", "15"}}, lineBreaks));
        Announcements announcements;
        load();

        EXPECT_EQ(idsInReadingOrder(), (std::vector<std::string>{"beginner", "teacher", "expert"}));
        EXPECT_EQ(announcements.ids, (std::vector<std::string>{"beginner", "teacher", "expert"}));
        const ProfilePtr expert = registry().getProfile(XmlString("expert"));
        ASSERT_TRUE(expert);
        EXPECT_EQ(expert->settings().getValue("level"), "15");
        ASSERT_TRUE(expert->settings().getChild("colours"));
        EXPECT_EQ(expert->settings().getChild("colours")->getValue("grid"), "grey");
        EXPECT_EQ(registry().getProfile(expert->getId()), expert);

        // Numeric ids follow the reading order without gaps.
        const ProfileId first = registry().getProfile(XmlString("beginner"))->getId();
        EXPECT_EQ(registry().getProfile(XmlString("teacher"))->getId().value(), first.value() + 1);
        EXPECT_EQ(expert->getId().value(), first.value() + 2);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(ProfileRegistryTest, SubFoldersAreReadAndOnlyXmlFilesWithAProfilesRootCount) {
    folder_.write("profiles/top.xml", profileFile({{"top", "1"}}, true));
    folder_.write("profiles/deeper/below/sub.xml", profileFile({{"sub", "2"}}, false));
    folder_.write("profiles/CAPITALS.XML", profileFile({{"capitals", "3"}}, true));
    folder_.write("profiles/notes.txt", profileFile({{"text", "4"}}, true));
    folder_.write("profiles/other.xml", "<pro:other xmlns:pro=\"p\"><pro:profile pro:id=\"other\"/></pro:other>");
    // A link back up the tree is not followed round.
    std::filesystem::create_directory_symlink(folder_.path("profiles").toStdString(),
                                              folder_.path("profiles/deeper/loop").toStdString());
    Announcements announcements;
    load();

    std::vector<std::string> ids;
    for (auto it = registry().getByXmlIdBegin(); it != registry().getByXmlIdEnd(); ++it) {
        EXPECT_EQ(ProfileRegistry::profileXmlIdFromIterator(it), ProfileRegistry::profileFromIterator(it)->getXmlId());
        ids.push_back(ProfileRegistry::profileXmlIdFromIterator(it).toStdString());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"sub", "top"}));
    EXPECT_EQ(announcements.ids.size(), 2u);
    EXPECT_EQ(registry().size(), 2u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ProfileRegistryTest, TheFirstOfTwoProfilesWithOneXmlIdStaysAndBothAreAnnounced) {
    folder_.write("profiles/p.xml", profileFile({{"twice", "1"}, {"twice", "2"}}, true));
    Announcements announcements;
    load();

    EXPECT_EQ(registry().size(), 1u);
    EXPECT_EQ(registry().getProfile(XmlString("twice"))->settings().getValue("level"), "1");
    EXPECT_EQ(announcements.ids, (std::vector<std::string>{"twice", "twice"}));

    // Offered by hand under a taken id: refused, announced all the same.
    const ProfilePtr refused = Profile::create(XmlString("twice"));
    registry().addProfile(refused->getId(), refused->getXmlId(), refused);
    EXPECT_NE(registry().getProfile(XmlString("twice")), refused);
    EXPECT_FALSE(registry().getProfile(refused->getId()));
    EXPECT_EQ(announcements.ids.size(), 3u);
}

TEST_F(ProfileRegistryTest, AFaultyFileIsLoggedAndTheOthersAreStillRead) {
    folder_.write("profiles/a_broken.xml", "<pro:profiles xmlns:pro=\"p\"><pro:profile>");
    // The second profile lacks its settings: the first stays, the rest of the file is not read.
    folder_.write("profiles/b_partial.xml",
                  "<pro:profiles xmlns:pro=\"p\" xmlns:kv=\"k\">"
                  "<pro:profile pro:id=\"kept\"><pro:settings/></pro:profile>"
                  "<pro:profile pro:id=\"bare\"/>"
                  "<pro:profile pro:id=\"after\"><pro:settings/></pro:profile></pro:profiles>");
    folder_.write("profiles/c_good.xml", profileFile({{"good", "5"}}, true));
    load();

    EXPECT_TRUE(registry().getProfile(XmlString("kept")));
    EXPECT_FALSE(registry().getProfile(XmlString("bare")));
    EXPECT_FALSE(registry().getProfile(XmlString("after")));
    EXPECT_TRUE(registry().getProfile(XmlString("good")));

    // The files are read in the order the file system lists them.
    std::vector<std::string> logged = errors();
    ASSERT_EQ(logged.size(), 2u);
    if (logged[0].rfind("Error loading profile: ", 0) == 0)
        std::swap(logged[0], logged[1]);
    // The parser's message names the file; the missing settings are reported as a fault of the profile.
    EXPECT_NE(logged[0].find(folder_.path("profiles/a_broken.xml").toStdString()), std::string::npos) << logged[0];
    EXPECT_EQ(logged[1].rfind("Error loading profile: ", 0), 0u) << logged[1];
    EXPECT_NE(logged[1].find("pro:settings"), std::string::npos) << logged[1];
}

TEST_F(ProfileRegistryTest, AMissingFolderOrAFileInPlaceOfAFolderReadsNothingAndLogsNothing) {
    registry().loadProfiles(folder_.path("nowhere").toStdString());
    const QString file = folder_.write("profiles/p.xml", profileFile({{"p", "1"}}, true));
    registry().loadProfiles(file.toStdString());

    EXPECT_EQ(registry().size(), 0u);
    EXPECT_TRUE(log_.entries().empty());
}

TEST_F(ProfileRegistryTest, DoneEmptiesTheRegistryWhileProfilesHandedOutStayValid) {
    folder_.write("profiles/p.xml", profileFile({{"kept", "7"}}, true));
    load();
    const ProfilePtr kept = registry().getProfile(XmlString("kept"));
    ASSERT_TRUE(kept);
    const ProfileId id = kept->getId();

    Announcements announcements;
    registry().done();

    EXPECT_FALSE(registry().getProfile(XmlString("kept")));
    EXPECT_FALSE(registry().getProfile(id));
    EXPECT_EQ(registry().getByIdBegin(), registry().getByIdEnd());
    EXPECT_EQ(registry().getByXmlIdBegin(), registry().getByXmlIdEnd());
    EXPECT_TRUE(announcements.ids.empty());
    EXPECT_EQ(kept->settings().getValue("level"), "7");
}

} // namespace
