#pragma once

#include <engine/model/Observer.h>

#include <QDialog>
#include <QPixmap>
#include <QSplashScreen>

namespace vanview {

/// The version picture: ":/images/splashscreen.png" with "Version 4.0.4 Build 20200424" painted at
/// (197, 260) in Arial, 12 pixels, demi-bold.
QPixmap splashPixmap();

/// The splash screen shown while the program loads its types. It is the observer that the editor
/// library hands to the engine at start-up: each TypeRegistered (55) notification names the registered
/// unit or device type, which the screen shows as "Loading <name>" at its bottom left.
///
/// Threads: notifications arrive on the thread that registers the types; the text reaches the screen
/// through the signal `loaded` (automatic connection, so queued from another thread).
class SplashScreen : public QSplashScreen, public lumgen::observer::Observer {
    Q_OBJECT

public:
    SplashScreen();
    ~SplashScreen() override;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

signals:
    /// A type of that name was registered.
    void loaded(const QString& text);

public slots:
    /// Shows "Loading <text>".
    void on_loaded(const QString& text);
};

/// The about screen: the version picture at its own size (not resizable) with an "Ok" button near its
/// bottom right corner that accepts the dialog.
class AboutScreen : public QDialog {
    Q_OBJECT

public:
    explicit AboutScreen(QWidget* parent);
    ~AboutScreen() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace vanview
