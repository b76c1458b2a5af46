/*
 * Builds a table of the robot packages that this computer can hand over for installation. The
 * constructor reads the index file "Packages" from the folder named by the setting "packages_dir",
 * keeps the stanzas whose file name stays inside that folder and whose file exists, and then adds
 * one row for each firmware image file found there by name. installed_ gets one empty entry per
 * row, so both lists can be read by the same row number. Rows show a check box, three texts and
 * two warning icons. Ticking a firmware or PCAN row opens an explanation, and a language change
 * renames the headers.
 */
#include <app/updates/Status.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QRegularExpression>
#include <QSettings>

// The table's icon lives in this static library's resources, which are registered by hand.
static void initResources() { Q_INIT_RESOURCE(updates); }

namespace vanview::updater {

namespace {

// Names are compared exactly, except that a firmware image file is found by this prefix.
const QString firmware = QStringLiteral("vantro-firmware");
const QString armFirmware = QStringLiteral("vantroarm-firmware");
const QString pcanDriver = QStringLiteral("vantro-pcan-2.6.28.9.vantro-rtai-3.7.1-gcc-4.3");

// Check box, name, file name and version, then two columns that only carry the warning icon.
// Column 0 gets no header text.
const int columns = 6;

/// The packages whose check box starts unticked.
bool startsUnticked(const QString& name) {
    // These four rows start unticked; every other package starts ticked.
    return name == firmware || name == armFirmware || name == QLatin1String("vanview2-api") || name == pcanDriver;
}

// The icon is built once, on the first call. That call comes from the constructor, after
// initResources has registered the resource that holds the image.
const QIcon& warningIcon() {
    static const QIcon icon(QStringLiteral(":/images/warning.png"));
    return icon;
}

/// Whether an index's file name stays inside the packages folder: relative, with no ".." among its parts. The
/// name goes into paths on this computer and on the robot, so an index cannot point elsewhere.
bool staysInFolder(const QString& filename) {
    // A backslash is refused outright, so a Windows-style separator cannot hide a ".." part.
    // "sub/../x" fails, while "a..b" passes, because only a part that is exactly ".." counts.
    if (filename.isEmpty() || QDir::isAbsolutePath(filename) || filename.contains(QLatin1Char('\\')))
        return false;
    return !filename.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// The context is the class name, so strings translated under Status apply to these texts too.
QString translated(const char* text) { return QCoreApplication::translate("vanview::updater::Status", text); }

bool isBlankLine(const QByteArray& line) {
    // Every line-ending form counts as blank, because parsePackages accepts any device and some
    // devices are not opened in text mode.
    return line.isEmpty() || line == "\n" || line == "\r" || line == "\r\n";
}

} // namespace

Status::Status(QWidget* parent) : QTableWidget(parent) {
    initResources();
    verticalHeader()->hide();

    const QString directory = QSettings().value(QStringLiteral("packages_dir")).toString();
    QFile index(directory + QStringLiteral("/Packages"));
    // Without an index file the table starts with no index packages; an index that exists but
    // cannot be opened is only logged.
    if (index.exists()) {
        if (index.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QDir packageDir(directory);
            for (const Package& package : parsePackages(index))
                if (staysInFolder(package.filename) && QFileInfo::exists(packageDir.filePath(package.filename)))
                    available_.append(package);
        } else {
            qDebug().noquote() << "Status::parsePackages: Error opening " + QFileInfo(index).absoluteFilePath();
        }
    }

    // The first run of three dot-separated numbers in a file name becomes its version. For
    // example, "vantro-firmware-1.2.3.bin" gives 1.2.3. A firmware file with no such run gets no
    // row. "vantroarm-firmware" names fail the prefix test and are skipped here.
    const QRegularExpression versionPattern(QStringLiteral("\\d+\\.\\d+\\.\\d+"));
    for (const QString& entry : QDir(directory).entryList()) {
        if (!entry.startsWith(firmware))
            continue;
        const QRegularExpressionMatch match = versionPattern.match(entry);
        if (!match.hasMatch())
            continue;
        Package package;
        package.version = orvek::core::Version(match.captured().toLatin1().toStdString());
        package.filename = entry;
        package.name = firmware;
        available_.append(package);
    }

    // installed_ is kept the same length as available_, so updatablePackages can look up both at
    // the same row.
    for (int i = 0; i < available_.size(); ++i)
        installed_.append(Package());

    setColumnCount(columns);
    for (int column = 0; column < columns; ++column)
        setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
    setRowCount(available_.size());

    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int row = 0; row < available_.size(); ++row) {
        const Package& package = available_.at(row);
        auto* check = new QTableWidgetItem();
        check->setFlags(flags | Qt::ItemIsUserCheckable);
        check->setCheckState(startsUnticked(package.name) ? Qt::Unchecked : Qt::Checked);
        setItem(row, 0, check);
        // These are the texts of columns 1 to 3, in that order.
        const QString texts[] = {package.name, package.filename, QString::fromStdString(package.version.toString())};
        for (int column = 1; column <= 3; ++column) {
            auto* cell = new QTableWidgetItem(texts[column - 1]);
            cell->setFlags(flags);
            setItem(row, column, cell);
        }
        for (int column = 4; column <= 5; ++column) {
            auto* cell = new QTableWidgetItem(warningIcon(), QString());
            cell->setFlags(flags);
            setItem(row, column, cell);
        }
    }

    // The connection is made only after the rows are filled, so the initial check states set above
    // do not open any message box.
    connect(this, &QTableWidget::itemChanged, this, &Status::on_itemChanged);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Status::translate);
    translate();
}

// Lines are gathered into a stanza until a blank line closes it. The blank line goes into the
// stanza as well, and parsePackage ignores it. Closing a stanza made only of blank lines gives a
// nameless package, which is dropped. For example, "Package: a\nVersion: 1.0.0\n\nPackage: b"
// gives a and b in that order.
QList<Package> Status::parsePackages(QIODevice& device) {
    QList<Package> packages;
    QByteArray stanza;
    const auto close = [&] {
        Package package = parsePackage(stanza);
        if (!package.name.isEmpty())
            packages.append(std::move(package));
        stanza.clear();
    };
    while (!device.atEnd()) {
        const QByteArray line = device.readLine();
        if (QString::fromUtf8(line).startsWith(QLatin1String("Package:")))
            stanza.clear(); // a stanza that no blank line closed is given up
        stanza += line;
        if (isBlankLine(line))
            close();
    }
    // The last stanza of an index need not be followed by a blank line.
    if (!stanza.isEmpty())
        close();
    return packages;
}

// Each line is read without its line breaks. A known key fills its field, a later repeat of the
// key overwrites the earlier value, and unknown keys are ignored. remove takes out every
// occurrence of "Key: " in the line, not only the leading one. A stanza without "Version:" keeps
// the default version.
Package Status::parsePackage(const QByteArray& stanza) {
    Package package;
    QBuffer buffer;
    buffer.setData(stanza);
    buffer.open(QIODevice::ReadOnly);
    while (!buffer.atEnd()) {
        const QByteArray bytes = buffer.readLine();
        // readLine returns nothing once the buffer has no more data, which ends the loop.
        if (bytes.isEmpty())
            break;
        QString line = QString::fromUtf8(bytes);
        line.remove(QLatin1Char('\n'));
        line.remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1String("Package:"))) {
            package.name = line.remove(QStringLiteral("Package: "));
        } else if (line.startsWith(QLatin1String("Version:"))) {
            package.version = orvek::core::Version(line.remove(QStringLiteral("Version: ")).toLatin1().toStdString());
        } else if (line.startsWith(QLatin1String("Filename:"))) {
            package.filename = line.remove(QStringLiteral("Filename: ")).remove(QStringLiteral(".//"));
        } else if (line.startsWith(QLatin1String("Status:"))) {
            package.status = line.remove(QStringLiteral("Status: "));
        }
    }
    return package;
}

bool Status::isTicked(int row) const {
    const QTableWidgetItem* check = item(row, 0);
    // A row without an item counts as unticked, and a partially checked box counts as ticked.
    return check && check->checkState() != Qt::Unchecked;
}

QStringList Status::selectedPackages() const {
    QStringList names;
    for (int row = 0; row < available_.size(); ++row)
        if (isTicked(row))
            names.append(available_.at(row).name);
    return names;
}

// A ticked firmware row is skipped while nothing is recorded as installed for it. Any other ticked
// row is listed when its version is newer than the installed one, or when the installed status
// lacks "ii". With an empty installed entry, a ticked "vanview2-api" row is listed because "ii" is
// missing.
QStringList Status::updatablePackages() const {
    QStringList names;
    for (int row = 0; row < available_.size(); ++row) {
        if (!isTicked(row))
            continue;
        const Package& available = available_.at(row);
        const Package& installed = installed_.at(row);
        if ((available.name == firmware || available.name == armFirmware) && installed.status.isEmpty())
            continue;
        if (available.version > installed.version || !installed.status.contains(QLatin1String("ii")))
            names.append(available.name);
    }
    return names;
}

QStringList Status::packageNames() const {
    QStringList names;
    for (const Package& package : available_)
        names.append(package.name);
    return names;
}

QStringList Status::fileNames() const {
    QStringList names;
    for (const Package& package : available_)
        names.append(package.filename);
    return names;
}

void Status::translate() {
    const char* const headers[] = {"Package", "Filename", "Version", "Installed version", "Status"};
    // headers[column - 1] matches the texts of columns 1 to 5, and the check-box column stays
    // blank.
    for (int column = 1; column < columns; ++column)
        horizontalHeaderItem(column)->setText(translated(headers[column - 1]));
    resizeColumnsToContents();
}

void Status::on_itemChanged(QTableWidgetItem* item) {
    // Only a column-0 item that has just become Checked gets a message, so unticking a box or
    // editing another cell does nothing.
    if (!item || item->column() != 0 || item->row() >= available_.size() || item->checkState() != Qt::Checked)
        return;
    const QString& name = available_.at(item->row()).name;
    // The install hint is added only to the two firmware messages, not to the PCAN one.
    const QString installHint = QStringLiteral("\n\n") + translated("Use Vantro's display to actually install it.");
    if (name == firmware)
        orvek::qt::MessageBox::information(
            nullptr, translated("Firmware update"),
            translated("This will copy the firmware of Vantro's I/O board to Vantro.") + installHint);
    else if (name == armFirmware)
        orvek::qt::MessageBox::information(
            nullptr, translated("Firmware update"),
            translated("This will copy the firmware of Vantro's arm to Vantro.") + installHint);
    else if (name == pcanDriver)
        orvek::qt::MessageBox::information(nullptr, translated("PCAN update"),
                                           translated("CF card v2.2 or higher required."));
}

} // namespace vanview::updater
