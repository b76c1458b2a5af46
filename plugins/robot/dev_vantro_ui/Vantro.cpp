// The robot widget with its address field and connect button, and the toolbar made of them.

#include "Vantro.h"

#include "Commands.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/Convert.h>
#include <orvek/qt/Menu.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>

#include <memory>

namespace vantroui {

using orvek::core::Variant;

namespace {

/// The plug-in's message roles that the robot widget follows.
constexpr int connectingFrameRole = 0;
// The same number as the direct state command: a message under this role carries a new connection
// state, while role 0 carries only a connecting frame.
constexpr int connectionStateRole = 1005;

// Both variable names are registered with depth 1 in the constructor and read back through
// readConfigVariable, so renaming one here changes which device variable the widget uses.
const char* const addressKey = "ipAddress";
const char* const historyKey = "ipAddressHistory";

QString iconFile(const char* name) { return QStringLiteral(":/dev_vantro_ui/icons/") + QLatin1String(name); }

} // namespace

// ---- the address field ----

AddressInputEdit::AddressInputEdit(Vantro* robot) : QLineEdit(nullptr), robot_(robot) {}

AddressInputEdit::~AddressInputEdit() = default;

void AddressInputEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The unique_ptr owns the standard menu and deletes it once the menu has been shown.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // A help action is added only when the robot widget offers one for its help context; otherwise
    // the menu is just the line edit's own.
    if (QAction* help = robot_->helpAction(robot_->helpContext())) {
        menu->addSeparator();
        menu->addAction(help);
    }
    orvek::qt::execMenu(*menu, event->globalPos());
}

AddressInput::AddressInput(Vantro* robot) : QComboBox(robot), robot_(robot) {
    setObjectName(QStringLiteral("addressInput"));
    // The combo box takes ownership of the edit, which is made without a parent.
    setLineEdit(new AddressInputEdit(robot));
    setEditable(true);
    // With NoInsert, pressing Return never adds the typed text as an item, so the items stay
    // exactly the stored history.
    setInsertPolicy(QComboBox::NoInsert);
    clear();
    addItems(robot_->addressHistory());
    // The text comes from "ipAddress" and not from the first history item, so the two can differ.
    setEditText(robot_->address());
    // This connection is made before the robot widget's own editingFinished connection, so this
    // slot runs first and stores the text without white space.
    connect(lineEdit(), &QLineEdit::editingFinished, this, &AddressInput::on_editingFinished);
}

AddressInput::~AddressInput() = default;

QString AddressInput::text() const { return lineEdit()->text(); }

void AddressInput::reloadHistory() {
    // Clearing the items also drops the edit text, which is why the stored address is set again
    // afterwards.
    clear();
    addItems(robot_->addressHistory());
    setEditText(robot_->address());
}

void AddressInput::on_editingFinished() {
    QString address = lineEdit()->text();
    address.remove(QRegularExpression(QStringLiteral("\\s")));
    setEditText(address);
    robot_->setAddress(address);
}

// ---- the connect button ----

ConnectButton::ConnectButton(Vantro* robot) : QToolButton(robot), robot_(robot) {
    setObjectName(QStringLiteral("Orvek GmbH Vantro ConnectButton"));
    setFixedSize(40, 40);
    setIconSize(QSize(40, 40));
    // States 0, 1 and 2 get the frames wifi_connect1 to wifi_connect3.
    for (int state = 0; state < 3; ++state)
        icons_[state] = QPixmap(QStringLiteral(":/dev_vantro_ui/icons/wifi_connect%1.png").arg(state + 1));
    icons_[3] = QPixmap(iconFile("wifi_connect3.png"));
    icons_[4] = QPixmap(iconFile("wifi_connect3passive.png"));
    // The map also holds a negative key, so state -1 has its own icon.
    icons_[-1] = QPixmap(iconFile("wifi_disconnect.png"));
    connect(this, &QToolButton::clicked, this, &ConnectButton::on_clicked);
}

ConnectButton::~ConnectButton() = default;

void ConnectButton::setState(int state) {
    // value() gives a null pixmap for a state without an entry, so such a state shows an empty
    // icon.
    setIcon(QIcon(icons_.value(state)));
    updateToolTip(state);
    // The unsigned cast turns -1 into a huge number, so only 0, 1 and 2 block the clicked signal;
    // -1, 3 and 4 unblock it.
    blockSignals(static_cast<unsigned int>(state) < 3u);
}

void ConnectButton::updateToolTip(int state) {
    // State 4 matches none of these branches, so the previous tool tip stays.
    if (state == -1)
        setToolTip(robot_->trans(QStringLiteral("Not connected.")));
    else if (state >= 0 && state <= 2)
        setToolTip(robot_->trans(QStringLiteral("Connecting to %1.")).arg(robot_->address()));
    else if (state == 3)
        setToolTip(robot_->trans(QStringLiteral("Connected to %1.")).arg(robot_->address()));
}

void ConnectButton::on_clicked() {
    // Clicks stay blocked until the next setState, which comes from a state message. Return in the
    // address field reaches this slot directly, not through clicked.
    blockSignals(true);
    robot_->toggleConnection();
}

// ---- the robot widget ----

Vantro::Vantro(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& helpContext)
    : DeviceWidget(delegate, parent), helpContext_(helpContext) {
    addressInput_ = new AddressInput(this);
    connectButton_ = new ConnectButton(this);
    // Depth 1: only the latest value of each variable is kept in the histories that update()
    // reads.
    getDelegate().registerConfigVariable(addressKey, 1);
    getDelegate().registerConfigVariable(historyKey, 1);
    connect(addressInput_->lineEdit(), &QLineEdit::returnPressed, connectButton_, &ConnectButton::on_clicked);
    connect(addressInput_->lineEdit(), &QLineEdit::editingFinished, this, &Vantro::on_addressInput_editingFinished);
    // The state is asked once. If the device gives no answer, it counts as -1, which leaves the
    // field enabled.
    const int state = connectionState();
    connectButton_->setState(state);
    addressInput_->setEnabled(state == -1);
}

Vantro::~Vantro() {
    // A QPointer turns null when its control has already been destroyed, for example with a page
    // that adopted it, and deleting null does nothing.
    delete addressInput_;
    delete connectButton_;
}

// The state is asked from the device again, so the tool tip shows the current state in the new
// language.
void Vantro::translate() { connectButton_->updateToolTip(connectionState()); }

QString Vantro::helpContext() const { return helpContext_; }

int Vantro::connectionState() {
    const Variant answer = sendCommand(*this, vantro::SimulationDirectExecRole_ConnectionState);
    // An empty answer means not connected. Any other answer is taken as a number.
    return answer.isEmpty() ? -1 : answer.toInt();
}

QString Vantro::address() { return QString::fromStdString(readConfigVariable(addressKey).toString()); }

QStringList Vantro::addressHistory() {
    return orvek::qt::convert(readConfigVariable(historyKey).value<orvek::core::StringList>());
}

void Vantro::setAddress(const QString& address) {
    // Comparing first avoids a write, and so an undo step, when the text equals the stored
    // address.
    if (address != this->address())
        writeConfigVariable(addressKey, Variant(address.toStdString()));
}

bool Vantro::connectToAddress() {
    // Connecting again to the stored address, which the history holds already, changes nothing in the project, and
    // leaves no undo step behind.
    const QString typed = addressInput_->text();
    if (typed != address() || !addressHistory().contains(typed)) {
        beginTransaction(QStringLiteral("Set IP Address"));
        setAddress(typed);
        // The history gets the address as read back from the variable after setAddress.
        const QString stored = address();
        QStringList history = addressHistory();
        if (!history.contains(stored)) {
            // Prepending keeps the most recent address first. No length limit is applied here.
            history.prepend(stored);
            writeConfigVariable(historyKey, Variant(orvek::qt::convert(history)));
        }
        endTransaction();
    }
    // The device is asked to connect whether or not anything was stored.
    return connectDevice();
}

void Vantro::toggleConnection() {
    // Any state from 0 to 4, the connecting states included, leads to a disconnect.
    if (connectionState() < 0)
        connectToAddress();
    else
        disconnectDevice();
}

void Vantro::on_addressInput_editingFinished() { setAddress(addressInput_->text()); }

void Vantro::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    const int number = static_cast<int>(role);
    if (number == connectingFrameRole) {
        // A frame changes only the button; the address field keeps its enabled state.
        connectButton_->setState(value.toInt());
    } else if (number == connectionStateRole) {
        const int state = value.toInt();
        connectButton_->setState(state);
        addressInput_->setEnabled(state == -1);
    }
}

void Vantro::connected() { addressInput_->setEnabled(false); }

void Vantro::disconnected() {}

void Vantro::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    // Only the latest value in the history is shown.
    if (const auto history = bundle.getConfigVariableHistory(addressKey))
        addressInput_->setEditText(QString::fromStdString(history->last().toString()));
    if (bundle.getConfigVariableHistory(historyKey))
        addressInput_->reloadHistory();
}

// ---- the toolbar ----

Toolbar::Toolbar(plugin::gui::DeviceDelegate& delegate) : Vantro(delegate, nullptr, QStringLiteral("toolbar")) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The base constructor set 40 by 40; the toolbar shrinks the button and its icon to 27.
    connectButton()->setFixedSize(27, 27);
    connectButton()->setIconSize(QSize(27, 27));
    // The layout keeps both controls as children of the toolbar, with the button placed before the
    // field.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(connectButton());
    layout->addWidget(addressInput());
    setMaximumWidth(250);
}

Toolbar::~Toolbar() = default;

} // namespace vantroui
