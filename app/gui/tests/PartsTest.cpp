// The small parts of the GUI program: the project password dialog on the active project, the splash
// screen that names the registered types, and the about screen.

#include "GuiTest.h"

#include <app/gui/ProtectDialog.h>
#include <app/gui/SplashScreen.h>

#include <engine/model/DataRole.h>

#include <lumutil/XmlString.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each test gets a new project from the manager, and the dialog is built without a project, so the
// checks on `project` rely on the dialog acting on that new one.
class ProtectDialogTest : public editor_test::SystemFixture {
protected:
    void SetUp() override { project = manager().createNewProject(); }
    wirebench::project::Project* project = nullptr;
};

// An unprotected project leaves the old-password field disabled, since there is nothing to check,
// and opens the change group at once; Ok stores the new password and counts it as already
// validated.
TEST_F(ProtectDialogTest, AnUnprotectedProjectGetsAPasswordTypedTwice) {
    vanview::ProtectDialog dialog(nullptr);
    EXPECT_EQ(dialog.statusLabel()->text(), "The project is unprotected.");
    EXPECT_FALSE(dialog.passwordEdit()->isEnabled());
    EXPECT_TRUE(dialog.changeGroup()->isEnabled());
    for (QLineEdit* edit : {dialog.passwordEdit(), dialog.newEdit(), dialog.retypeEdit()})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);

    dialog.newEdit()->setText("secret");
    dialog.retypeEdit()->setText("secret");
    // The retype field's base colour judges the pair: green when it equals the new password, red
    // otherwise. It is worked out again when the new field changes, not only when the retype field
    // does.
    EXPECT_EQ(dialog.retypeEdit()->palette().color(QPalette::Base), QColor(Qt::green));
    dialog.newEdit()->setText("secret2");
    EXPECT_EQ(dialog.retypeEdit()->palette().color(QPalette::Base), QColor(Qt::red));
    dialog.newEdit()->setText("secret");
    editor_test::screenshot(dialog, "password_dialog");
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project->password(), "secret");
    EXPECT_TRUE(project->passwordValidated());
}

// validatePassword with a wrong word leaves the project locked, so the dialog asks for the current
// password and keeps the change group disabled until the right one is entered.
TEST_F(ProtectDialogTest, AProtectedProjectAsksForItsPasswordFirst) {
    project->setPassword("secret");
    project->validatePassword("wrong"); // as after opening a protected file
    vanview::ProtectDialog dialog(nullptr);
    EXPECT_EQ(dialog.statusLabel()->text(), "The project is protected. Enter password to edit protection settings.");
    EXPECT_TRUE(dialog.passwordEdit()->isEnabled());
    EXPECT_FALSE(dialog.changeGroup()->isEnabled());

    dialog.passwordEdit()->setText("guess");
    // In Qt, setText does not emit editingFinished, and the check runs on that signal, so the test
    // emits it as a Return key or a change of focus would.
    emit dialog.passwordEdit()->editingFinished();
    EXPECT_FALSE(dialog.changeGroup()->isEnabled());
    dialog.passwordEdit()->setText("secret");
    emit dialog.passwordEdit()->editingFinished();
    EXPECT_EQ(dialog.statusLabel()->text(), "The project is protected. Password already successfully entered.");
    EXPECT_TRUE(dialog.changeGroup()->isEnabled());

    // Removing the protection acts at once, even when Ok then changes nothing.
    dialog.clearPasswordButton()->click();
    EXPECT_TRUE(project->password().isEmpty());
    EXPECT_EQ(dialog.statusLabel()->text(), "The project is unprotected.");
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(project->password().isEmpty());
}

// on_notify reacts only to TypeRegistered, setting the message to "Loading " followed by the
// string it carries; other kinds keep the last message, and an empty payload leaves just the
// prefix.
TEST(SplashTest, NamesEachRegisteredTypeAndIgnoresOtherNews) {
    editor_test::application();
    vanview::SplashScreen splash;
    splash.on_notify(lumgen::observer::TypeRegistered, nullptr,
                     orvek::core::variant::Variant(util::XmlString("Orvek GmbH Lua Script")));
    EXPECT_EQ(splash.message(), "Loading Orvek GmbH Lua Script");
    splash.on_notify(lumgen::observer::ValueChanged, nullptr, orvek::core::variant::Variant(util::XmlString("x")));
    EXPECT_EQ(splash.message(), "Loading Orvek GmbH Lua Script");
    splash.on_notify(lumgen::observer::TypeRegistered, nullptr, orvek::core::variant::Variant());
    EXPECT_EQ(splash.message(), "Loading ");
    EXPECT_EQ(splash.pixmap().size(), QSize(480, 300));
    editor_test::screenshot(splash, "splash");
}

// Equal minimum and maximum sizes fix the about screen at the picture's 480 x 300, with its one
// push button placed at (330, 270).
TEST(SplashTest, TheAboutScreenHasThePicturesSizeAndOkAccepts) {
    editor_test::application();
    vanview::AboutScreen about(nullptr);
    EXPECT_EQ(about.minimumSize(), QSize(480, 300));
    EXPECT_EQ(about.maximumSize(), QSize(480, 300));
    auto* ok = about.findChild<QPushButton*>();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "Ok");
    EXPECT_EQ(ok->pos(), QPoint(330, 270));
    editor_test::screenshot(about, "about");
    ok->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
