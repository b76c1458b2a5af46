/*
 * Paints the version text onto the splash picture and uses it in two places: a splash screen that
 * reports each type registered during start-up, and a fixed-size about dialog. The splash screen
 * receives observer notifications, turns them into the loaded signal and shows the text in its
 * slot.
 */
#include <app/gui/SplashScreen.h>

#include <app/gui/Version.h>

#include <engine/model/DataRole.h>

#include <lumutil/XmlString.h>

#include <QPainter>
#include <QPushButton>

namespace vanview {

void initResources();

QPixmap splashPixmap() {
    // Registering the resources first lets the ":/images" path resolve; without them the picture
    // would load empty.
    initResources();
    QPixmap picture(QStringLiteral(":/images/splashscreen.png"));
    QPainter painter(&picture);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(QPoint(197, 260), QObject::tr("Version %1").arg(buildText()));
    return picture;
}

SplashScreen::SplashScreen() : QSplashScreen(QPixmap()) {
    setPixmap(splashPixmap());
    connect(this, &SplashScreen::loaded, this, &SplashScreen::on_loaded);
}

SplashScreen::~SplashScreen() = default;

// Roles other than TypeRegistered are ignored. A payload that holds no XmlString still emits, with
// an empty name.
void SplashScreen::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                             const orvek::core::variant::Variant& payload) {
    if (role != lumgen::observer::TypeRegistered)
        return;
    QString text;
    if (const util::XmlString* name = payload.get<util::XmlString>())
        text = QString::fromStdString(name->toStdString());
    emit loaded(text);
}

void SplashScreen::on_loaded(const QString& text) {
    showMessage(tr("Loading %1").arg(text), Qt::AlignLeft | Qt::AlignBottom, Qt::black);
}

AboutScreen::AboutScreen(QWidget* parent) : QDialog(parent), picture_(splashPixmap()) {
    setFixedSize(picture_.size());
    auto* ok = new QPushButton(tr("Ok"), this);
    // The dialog has a fixed size, so the Ok button stays 150 pixels from the right edge and 30
    // from the bottom.
    ok->move(picture_.width() - 150, picture_.height() - 30);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

AboutScreen::~AboutScreen() = default;

void AboutScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace vanview
