/*
 * Tests the package table of the updater. A table-driven test feeds index texts through
 * Status::parsePackages from an in-memory buffer and compares one "name|version|filename|status"
 * line per package. The StatusTest fixture points the setting "packages_dir" at a fresh temporary
 * directory, writes an index called "Packages" and package files into it, then builds a Status
 * table and checks its rows, columns, check boxes and the message boxes that ticking a row shows.
 * Settings are cleared before and after each fixture test, so the directory setting never carries
 * over from one test to the next.
 */
#include "UpdatesTest.h"

#include <app/updates/Status.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>

using vanview::updater::Package;
using vanview::updater::Status;

namespace {

// Flattens each package to one line so that a whole parse compares in one EXPECT_EQ. Going by the
// expected lines, a missing version and a version of 0.0.0 both print as an empty field.
QStringList describe(const QList<Package>& packages) {
    QStringList lines;
    for (const Package& p : packages)
        lines.append(p.name + '|' + QString::fromStdString(p.version.toString()) + '|' + p.filename + '|' + p.status);
    return lines;
}

// The buffer is opened in Text mode, so "\r\n" line ends reach the parser as "\n". The
// carriage-return case depends on that translation.
QList<Package> parse(const QByteArray& index) {
    QBuffer buffer;
    buffer.setData(index);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return Status::parsePackages(buffer);
}

// The expected lines encode the index grammar. A line starting with a blank continues the previous
// field and is ignored. A leading ".//" is cut from a file name but a single "./" stays. A stanza
// without a Package line is dropped. A Package line that follows another stanza with no blank line
// between them gives up the earlier stanza. A repeated field replaces the earlier value.
TEST(StatusIndex, ReadsStanzasByTheGrammar) {
    struct Case {
        const char* what;
        QByteArray index;
        QStringList packages;
    };
    // Worked example: ".//vantro-daemons_1.10.2.deb" becomes "vantro-daemons_1.10.2.deb".
    // "Version: 1.0.0" followed by "Version: 1.2" leaves "1.2.0".
    const Case cases[] = {
        {"fields, descriptions ignored",
         "Package: vantro-daemons\nVersion: 1.10.2\nDepends: libc6\nFilename: .//vantro-daemons_1.10.2.deb\n"
         "Description: the services\n continued\nStatus: install ok installed\n\n",
         {"vantro-daemons|1.10.2|vantro-daemons_1.10.2.deb|install ok installed"}},
        {"last stanza without a blank line is kept",
         "Package: a\nVersion: 1.0.0\nFilename: a.deb\n\nPackage: b\nVersion: 2.0.0\nFilename: b.deb\n",
         {"a|1.0.0|a.deb|", "b|2.0.0|b.deb|"}},
        {"two stanzas without a blank line: the first is given up",
         "Package: a\nFilename: a.deb\nPackage: b\nFilename: b.deb\n\n", {"b||b.deb|"}},
        {"a stanza without a name is not listed", "Version: 1.0.0\nFilename: x.deb\n\nPackage: c\n\n", {"c|||"}},
        {"no blank after the colon", "Package:nameless\nVersion:1.2.3\nFilename:./f.deb\n\n",
         {"Package:nameless||Filename:./f.deb|"}},
        {"a single ./ is kept", "Package: d\nFilename: ./sub/d.deb\n\n", {"d||./sub/d.deb|"}},
        {"line ends with carriage returns", "Package: e\r\nVersion: 0.0.0\r\nFilename: e.deb\r\n\r\nPackage: f\r\n\r\n",
         {"e||e.deb|", "f|||"}},
        {"a later field line replaces the earlier one", "Package: g\nVersion: 1.0.0\nVersion: 1.2\n\n", {"g|1.2.0||"}},
        {"blank lines only", "\n\n\n", {}},
        {"empty index", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parse(c.index)), c.packages) << c.what;
}

/// A package directory with an index and package files, named by the setting "packages_dir".
class StatusTest : public ::testing::Test {
protected:
    // Status reads its folder from "packages_dir", so the setting must point at the temporary
    // directory before any table is built in a test.
    void SetUp() override {
        updates_test::application();
        QSettings().clear();
        QSettings().setValue("packages_dir", dir_.path());
    }
    void TearDown() override { QSettings().clear(); }

    // Creates the parent folders first, so that names such as "sub/api.deb" and
    // "lib/libvantro.deb" can be written. The default content only makes the file exist.
    void write(const QString& name, const QByteArray& content = "x") {
        QDir().mkpath(QFileInfo(dir_.filePath(name)).absolutePath());
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Collects the text of one column over every row, in row order, so that a column compares as a
    // single list.
    static QStringList column(const Status& table, int column) {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts.append(table.item(row, column)->text());
        return texts;
    }

    // Renders column 0's check state as "x" for ticked and "-" otherwise, one mark per row.
    static QStringList ticks(const Status& table) {
        QStringList marks;
        for (int row = 0; row < table.rowCount(); ++row)
            marks.append(table.item(row, 0)->checkState() == Qt::Checked ? "x" : "-");
        return marks;
    }

    // A fresh directory for each test. QTemporaryDir removes it, with everything written into it,
    // when the fixture is destroyed.
    QTemporaryDir dir_;
};

// Every file named in the index is written, so that any exclusion comes from the file name itself
// and not from a missing file. Only "./sub/api.deb" stays listed. A ".." step, an absolute path
// and a backslash each keep their package out of the table.
TEST_F(StatusTest, PackagesWhoseFileNameLeavesTheFolderAreNotListed) {
    write("Packages", "Package: up\nVersion: 1.0.0\nFilename: sub/../api.deb\n\n"
                      "Package: absolute\nVersion: 1.0.0\nFilename: " + dir_.filePath("api.deb").toUtf8() + "\n\n"
                      "Package: backslash\nVersion: 1.0.0\nFilename: sub\\api.deb\n\n"
                      "Package: inside\nVersion: 1.0.0\nFilename: ./sub/api.deb\n\n");
    write("api.deb");
    write("sub/api.deb");
    write("sub\\api.deb");
    Status table;
    EXPECT_EQ(table.packageNames(), QStringList{"inside"});
}

// "missing" has no file and gets no row. Of the four firmware images, only
// "vantro-firmware-1.2.3.bin" adds a row after the indexed packages. The "latest" image, the
// capitalised name and the arm image add none.
TEST_F(StatusTest, ListsIndexedPackagesWithTheirFilesThenFirmwareImages) {
    write("Packages", "Package: vantro-daemons\nVersion: 1.10.2\nFilename: .//vantro-daemons.deb\n\n"
                      "Package: vanview2-api\nVersion: 2.0.1\nFilename: api.deb\n\n"
                      "Package: missing\nVersion: 1.0.0\nFilename: missing.deb\n\n"
                      "Package: vantro-firmware\nVersion: 1.2.3\nFilename: vantro-firmware-1.2.3.bin\n\n"
                      "Package: vantro-pcan-2.6.28.9.vantro-rtai-3.7.1-gcc-4.3\nFilename: pcan.deb\n\n"
                      "Package: vantroarm-firmware\nVersion: 0.9.1\nFilename: vantroarm-firmware-0.9.1.bin\n\n"
                      "Package: libvantro\nVersion: 3.1\nFilename: ./lib/libvantro.deb\n");
    write("vantro-daemons.deb");
    write("api.deb");
    write("pcan.deb");
    write("lib/libvantro.deb");
    write("vantro-firmware-1.2.3.bin");
    write("vantroarm-firmware-0.9.1.bin");
    write("vantro-firmware-latest.bin");
    write("Vantro-firmware-2.0.0.bin");

    Status table;
    EXPECT_EQ(table.columnCount(), 6);
    EXPECT_TRUE(table.verticalHeader()->isHidden());
    QStringList headers;
    for (int c = 0; c < table.columnCount(); ++c)
        headers.append(table.horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{"", "Package", "Filename", "Version", "Installed version", "Status"}));

    // Six indexed packages that have files, in index order, followed by the one firmware image
    // found in the folder.
    const QStringList names{"vantro-daemons",     "vanview2-api", "vantro-firmware",
                            "vantro-pcan-2.6.28.9.vantro-rtai-3.7.1-gcc-4.3",
                            "vantroarm-firmware", "libvantro",    "vantro-firmware"};
    EXPECT_EQ(table.packageNames(), names);
    EXPECT_EQ(column(table, 1), names);
    // The ".//" prefix is gone from the first file name, while "./lib/libvantro.deb" keeps its
    // "./". The indexed firmware and the extra image row both show "vantro-firmware-1.2.3.bin".
    EXPECT_EQ(table.fileNames(),
              (QStringList{"vantro-daemons.deb", "api.deb", "vantro-firmware-1.2.3.bin", "pcan.deb",
                           "vantroarm-firmware-0.9.1.bin", "./lib/libvantro.deb", "vantro-firmware-1.2.3.bin"}));
    EXPECT_EQ(column(table, 2), table.fileNames());
    // The pcan package has no version and shows "". The version "3.1" is shown as "3.1.0".
    EXPECT_EQ(column(table, 3), (QStringList{"1.10.2", "2.0.1", "1.2.3", "", "0.9.1", "3.1.0", "1.2.3"}));
    // Only vantro-daemons and libvantro start ticked. The firmware rows, vanview2-api and the pcan
    // driver start unticked.
    EXPECT_EQ(ticks(table), (QStringList{"x", "-", "-", "-", "-", "x", "-"}));
    // Every row carries icons in the installed-version and status columns, leaves the installed
    // version empty, has no editable cell, and has only its first cell checkable.
    for (int row = 0; row < table.rowCount(); ++row) {
        EXPECT_FALSE(table.item(row, 4)->icon().isNull());
        EXPECT_FALSE(table.item(row, 5)->icon().isNull());
        EXPECT_TRUE(table.item(row, 4)->text().isEmpty());
        for (int c = 0; c < table.columnCount(); ++c)
            EXPECT_FALSE(table.item(row, c)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(table.item(row, 0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(table.item(row, 1)->flags() & Qt::ItemIsUserCheckable);
    }

    // Both lists follow the ticked rows in row order.
    EXPECT_EQ(table.selectedPackages(), (QStringList{"vantro-daemons", "libvantro"}));
    EXPECT_EQ(table.updatablePackages(), (QStringList{"vantro-daemons", "libvantro"}));
}

// The two "tools" rows are separate entries, and the firmware appears twice: once from the index
// and once as an image row. That gives four rows in total.
TEST_F(StatusTest, EachRowFollowsItsOwnCheckBox) {
    write("Packages", "Package: vantro-firmware\nVersion: 1.0.0\nFilename: vantro-firmware-1.0.0.bin\n\n"
                      "Package: tools\nVersion: 1.0.0\nFilename: tools.deb\n\n"
                      "Package: tools\nVersion: 1.1.0\nFilename: tools-new.deb\n\n");
    write("vantro-firmware-1.0.0.bin");
    write("tools.deb");
    write("tools-new.deb");

    Status table;
    ASSERT_EQ(table.rowCount(), 4);
    // The recorder is made after the table, so it only counts boxes caused by the ticks below.
    updates_test::BoxRecorder boxes;
    // Unticking row 1 still leaves "tools" selected through row 2, which shows that both "tools"
    // rows started ticked.
    table.item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(table.selectedPackages(), QStringList{"tools"});
    EXPECT_EQ(table.updatablePackages(), QStringList{"tools"});

    table.item(0, 0)->setCheckState(Qt::Checked);
    table.item(3, 0)->setCheckState(Qt::Checked);
    // Each ticked firmware row reports its own name, so "vantro-firmware" appears twice.
    EXPECT_EQ(table.selectedPackages(), (QStringList{"vantro-firmware", "tools", "vantro-firmware"}));
    // Nothing tells what the robot has installed, so firmware is never counted as needing an update.
    EXPECT_EQ(table.updatablePackages(), QStringList{"tools"});

    // Both firmware rows explain what ticking them does; unticking says nothing.
    ASSERT_EQ(boxes.boxes().size(), 2);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.title, "Firmware update");
        EXPECT_EQ(box.text, "This will copy the firmware of Vantro's I/O board to Vantro.\n\n"
                            "Use Vantro's display to actually install it.");
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_EQ(box.parent, nullptr);
    }
    // Unticking a firmware row shows no box, so the count stays at 2.
    table.item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(boxes.boxes().size(), 2);
}

// Three rows are built. Ticking all of them shows exactly two boxes, one for the arm firmware and
// one for the CAN driver. vanview2-api shows none.
TEST_F(StatusTest, ExplainsArmFirmwareAndTheCanDriver) {
    write("Packages", "Package: vantroarm-firmware\nFilename: arm.bin\n\n"
                      "Package: vantro-pcan-2.6.28.9.vantro-rtai-3.7.1-gcc-4.3\nFilename: pcan.deb\n\n"
                      "Package: vanview2-api\nFilename: api.deb\n\n");
    write("arm.bin");
    write("pcan.deb");
    write("api.deb");

    updates_test::BoxRecorder boxes;
    // The recorder exists before the table is built, so any box shown while the table fills would
    // be caught.
    Status table;
    EXPECT_TRUE(boxes.boxes().isEmpty()); // filling the table shows nothing
    for (int row = 0; row < table.rowCount(); ++row)
        table.item(row, 0)->setCheckState(Qt::Checked);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().at(0).title, "Firmware update");
    EXPECT_EQ(boxes.boxes().at(0).text, "This will copy the firmware of Vantro's arm to Vantro.\n\n"
                                        "Use Vantro's display to actually install it.");
    EXPECT_EQ(boxes.boxes().at(1).title, "PCAN update");
    EXPECT_EQ(boxes.boxes().at(1).text, "CF card v2.2 or higher required.");
}

// Without an index, only images named "vantro-firmware-" plus a version and ".bin" are listed. The
// arm image and the unversioned image are skipped.
TEST_F(StatusTest, WithoutAnIndexListsOnlyFirmwareImages) {
    write("vantro-firmware-2.0.10.bin");
    write("vantro-firmware-2.0.9.bin");
    write("vantroarm-firmware-1.0.0.bin");
    write("vantro-firmware.bin");
    Status table;
    EXPECT_EQ(table.fileNames(), (QStringList{"vantro-firmware-2.0.10.bin", "vantro-firmware-2.0.9.bin"}));
    EXPECT_EQ(column(table, 3), (QStringList{"2.0.10", "2.0.9"}));

    // A folder that does not exist yields an empty table, not a failure.
    QSettings().setValue("packages_dir", dir_.filePath("absent"));
    Status empty;
    EXPECT_EQ(empty.rowCount(), 0);
}

} // namespace
