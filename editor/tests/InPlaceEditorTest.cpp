// The in-place editors of the diagram and chart scenes. The text editor shows a long text shortened with "..."
// until it is edited; Enter commits a changed text once, Escape goes back to the old one, a refused text is logged
// and dropped, multi-line mode keeps editing on both keys, and a focus that comes from activating a window starts
// no edit. The choice opens its list over the view at its place, commits a different choice once, drops a refused
// one and closes its list when its item moves.

#include "EditorTest.h"

#include <editor/graphics/ComboBox.h>
#include <editor/graphics/LineEdit.h>

#include <common/LogCapture.h>

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RecordingEdit : public wirebench::graphics::LineEdit {
public:
    using LineEdit::LineEdit;
    bool isAcceptable() override { return acceptable; }
    void commit() override { commits.append(text()); }
    void focusIn(Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        focusInEvent(&event);
    }

    bool acceptable = true;
    QStringList commits;
};

class LineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&scene, &activate);
        scene.addItem(edit);
    }
    /// Starts an edit as a click does.
    void focus() { edit->setFocus(Qt::MouseFocusReason); }
    void key(int code, const QString& text = QString()) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(&scene, &event);
    }
    /// Types the text in place of the whole text.
    void retype(const QString& text) {
        QTextCursor cursor = edit->textCursor();
        cursor.select(QTextCursor::Document);
        edit->setTextCursor(cursor);
        for (const QChar c : text)
            key(c.unicode(), QString(c));
    }

    QGraphicsScene scene;
    RecordingEdit* edit = new RecordingEdit(nullptr, "Counter");
    lumgen::test::LogCapture log;
};

/// The picture of the top left corner of a scene, where its text sits.
QImage pictureOf(QGraphicsScene& scene) {
    QImage image(160, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 160, 30), QRectF(0, 0, 160, 30));
    return image;
}

/// The picture of a scene holding only an edit of the text that was never drawn before.
QImage freshPictureOf(const QString& text) {
    QGraphicsScene scene;
    scene.addItem(new RecordingEdit(nullptr, text));
    return pictureOf(scene);
}

} // namespace

TEST_F(LineEditTest, ALongTextIsShortenedToTheMaximumWidthUntilItIsEdited) {
    const QString text = "A rather long name of a function block";
    edit->setText(text);
    edit->setMaximumWidth(75);
    EXPECT_TRUE(edit->shownText().endsWith("..."));
    EXPECT_TRUE(text.startsWith(edit->shownText().chopped(3)));
    EXPECT_LE(edit->document()->idealWidth(), 71);
    EXPECT_EQ(edit->toPlainText(), edit->shownText());
    focus();
    ASSERT_TRUE(edit->isEditing());
    EXPECT_EQ(edit->toPlainText(), text);
    EXPECT_EQ(edit->zValue(), 20.0);
    edit->clearFocus();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_TRUE(edit->commits.isEmpty()) << "an unchanged text commits nothing";
    EXPECT_TRUE(edit->toPlainText().endsWith("..."));
    EXPECT_EQ(edit->zValue(), 0.0);
}

TEST_F(LineEditTest, EnterCommitsAChangedTextOnceEscapeRestoresAndARefusedTextIsLogged) {
    focus();
    retype("Total");
    key(Qt::Key_Return);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->commits, QStringList{"Total"});

    focus();
    retype("Other");
    key(Qt::Key_Escape);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "Total");
    EXPECT_EQ(edit->commits.size(), 1);

    edit->acceptable = false;
    focus();
    retype("Bad");
    key(Qt::Key_Enter);
    EXPECT_EQ(edit->commits.size(), 1);
    EXPECT_EQ(edit->text(), "Total");
    bool logged = false;
    for (const std::string& line : log.texts())
        logged |= line.find("The value \"Bad\" is not acceptable.") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LineEditTest, MultiLineModeKeepsEditingOnEnterAndEscape) {
    edit->setMultiLine(true);
    focus();
    retype("One");
    key(Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(edit->toPlainText().contains('\n'));
    key(Qt::Key_Escape);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "Counter");
}

TEST_F(LineEditTest, ATextIsDrawnAlikeOnEveryPaintAndAnewAfterEveryChange) {
    const QImage counter = pictureOf(scene);
    EXPECT_EQ(pictureOf(scene), counter);
    EXPECT_EQ(counter, freshPictureOf("Counter"));

    // Each change is drawn as an edit that shows the new text from the start would draw it, never with the glyphs
    // of the text before.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"set", [&] { edit->setText("Summer"); }},
        {"typed and committed",
         [&] {
             focus();
             retype("Total");
             key(Qt::Key_Return);
         }},
        {"shortened", [&] { edit->setMaximumWidth(40); }},
        {"set while shortened", [&] { edit->setText("Summer"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const QImage before = pictureOf(scene);
        change();
        ASSERT_EQ(edit->toPlainText(), edit->shownText());
        const QImage after = pictureOf(scene);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, freshPictureOf(edit->shownText()));
    }
}

TEST_F(LineEditTest, AFocusFromActivatingAWindowStartsNoEdit) {
    edit->focusIn(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(edit->isEditing());
}

namespace {

class RecordingChoice : public wirebench::graphics::ComboBox {
public:
    using ComboBox::ComboBox;
    bool isAcceptable() override { return text() != "Refused"; }
    void commit() override { commits.append(text()); }
    void populate() override {
        comboBox()->clear();
        comboBox()->addItems({"Step1", "Step2", "Refused"});
    }
    void press() {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setWidget(widget);
        mousePressEvent(&event);
    }

    QStringList commits;
    QWidget* widget = nullptr;
};

} // namespace

TEST(ComboBoxTest, APressOpensTheListOverTheViewAndADifferentChoiceCommitsOnce) {
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.resize(200, 200);
    view.show();
    auto* choice = new RecordingChoice(nullptr, "Step2", false);
    scene.addItem(choice);
    choice->setText("Step2");
    EXPECT_EQ(choice->comboBox()->currentText(), "Step2") << "setting the text populates to find its entry";

    choice->press();
    EXPECT_FALSE(choice->comboBox()->isVisible()) << "a press from no view opens nothing";
    choice->widget = view.viewport();
    choice->press();
    ASSERT_TRUE(choice->comboBox()->isVisible());
    EXPECT_EQ(choice->comboBox()->parentWidget(), &view);

    choice->on_comboBox_activated("Step2");
    EXPECT_FALSE(choice->comboBox()->isVisible());
    EXPECT_TRUE(choice->commits.isEmpty()) << "an unchanged choice commits nothing";
    choice->on_comboBox_activated("Step1");
    EXPECT_EQ(choice->commits, QStringList{"Step1"});
    choice->on_comboBox_activated("Refused");
    EXPECT_EQ(choice->text(), "Step1") << "a refused choice is dropped";
    EXPECT_EQ(choice->commits.size(), 1);

    choice->press();
    ASSERT_TRUE(choice->comboBox()->isVisible());
    choice->setPos(30, 30);
    EXPECT_FALSE(choice->comboBox()->isVisible()) << "moving the item closes its list";
    // The view goes first here and takes the list, a child of it since it opened, with it: the item must not
    // delete it a second time.
}
