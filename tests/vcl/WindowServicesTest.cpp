// What the forms offer the program and the tools around it: menu shortcuts
// shared by several items, one modal span for windows opened over each
// other, the window calls on a handle, and the names tools look parts up by.
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include "QtPrinters.h"
#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vcl;

// Each value is there for a check below. The & in a caption marks the access key, the | in a hint
// splits the short text from the long one, and #243 is the character code of ó, so that hint ends
// in 'Presentación Preliminar'. Both menu items hold 16465, which is Ctrl+Q. Menu names a
// component declared further down and is linked once that exists.
const char* const kNamesForm = R"(object FrmNombres: TForm
  Caption = 'Nombres'
  Menu = MnPrincipal
  object BtnOk: TBitBtn
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = '&Preliminar'
    Hint = 'Vista|Presentaci'#243'n Preliminar'
    TabOrder = 0
  end
  object EdtA: TEdit
    Left = 8
    Top = 40
    Width = 100
    Height = 21
    Hint = 'Fecha inicial'
    TabOrder = 1
  end
  object ColorGrilla: TColorDialog
  end
  object MnPrincipal: TMainMenu
    object Archivo1: TMenuItem
      Caption = '&Archivo'
      object Primero1: TMenuItem
        Caption = 'Primero'
        ShortCut = 16465
      end
      object Segundo1: TMenuItem
        Caption = 'Segundo'
        ShortCut = 16465
      end
    end
  end
end
)";

// Loads the form and waits until its window is active, because key presses and focus depend on
// that. The failed assertion in SetUp would keep the test body from running.
class WindowServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>();
        LoadInstanceFrom(*form, {{QStringLiteral("Nombres.dfm"), QString::fromUtf8(kNamesForm)}});
        form->Widget()->show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    }
    // Null if the name is unknown or the part is of another class. The form owns what is returned.
    template <class T> T* Get(const char* name) {
        return dynamic_cast<T*>(form->FindComponent(QString::fromUtf8(name)));
    }
    std::unique_ptr<TForm> form;
};

TEST_F(WindowServicesTest, OfItemsSharingAShortcutTheFirstRunsOnce) {
    int first = 0, second = 0;
    Get<TMenuItem>("Primero1")->OnClick = [&](TObject*) { ++first; };
    Get<TMenuItem>("Segundo1")->OnClick = [&](TObject*) { ++second; };
    // Focus in a text field makes the test stricter: the shortcut has to be taken before the edit
    // could treat the key as input.
    Get<TEdit>("EdtA")->SetFocus();
    // Qt does not trigger an action whose shortcut is ambiguous, so two items with Ctrl+Q need
    // handling of their own for the first to run.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Get<TEdit>("EdtA")->Text(), "") << "the key does not reach the control";

    // A disabled first item runs nothing; the menu still shows the shortcut.
    Get<TMenuItem>("Primero1")->SetEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    // The sum stays at 1 from the first key press: with the first item disabled the second does
    // not step in.
    EXPECT_EQ(first + second, 1);
    EXPECT_EQ(Get<TMenuItem>("Segundo1")->Action()->shortcut(), QKeySequence("Ctrl+Q"));
}

// Scopes nest like a counter: begin fires when the first one opens and end when the last one
// closes, with nothing for those in between.
TEST(ModalSpan, WindowsOpenedOverEachOtherFireTheEventsOnce) {
    // Declared before the scopes, so it is still alive when they end and report.
    TApplicationEvents events;
    QStringList calls;
    events.OnModalBegin = [&](TObject*) { calls << QStringLiteral("begin"); };
    events.OnModalEnd = [&](TObject*) { calls << QStringLiteral("end"); };
    {
        TModalScope preview;
        {
            TModalScope printDialog;
            EXPECT_EQ(calls, QStringList{"begin"});
        }
        EXPECT_EQ(calls, QStringList{"begin"}) << "the first window is still up";
    }
    EXPECT_EQ(calls, QStringList({"begin", "end"}));
    { TModalScope again; }
    // The count is back at zero after the first span, so a new scope starts a second one.
    EXPECT_EQ(calls, QStringList({"begin", "end", "begin", "end"}));
}

TEST(WindowHandle, RestoreBringsAMinimisedWindowBackAndFocusGoesThere) {
    // A second window, so that the other one cannot be active just for being the only one.
    QWidget other;
    other.show();
    QWidget window;
    window.show();
    // Showing a window takes effect through the event loop, so the test waits before minimising
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    const quintptr handle = window.winId();
    // The result tells whether the handle belongs to a window of the program, as the call with 0
    // below confirms by returning false.
    EXPECT_TRUE(ShowWindow(handle, SW_RESTORE));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    SetFocus(handle);
    // Activation arrives later as an event, hence the wait instead of a direct check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // No window of this program: nothing happens.
    EXPECT_FALSE(ShowWindow(0, SW_RESTORE));
    EXPECT_EQ(SetFocus(0), 0u);
}

TEST_F(WindowServicesTest, ToolsFindEveryPartByNameAndHearCaptionOrHint) {
    QWidget* window = form->Widget();
    EXPECT_EQ(window->objectName(), "FrmNombres");
    // findChild goes by objectName, so the component's name has to be carried over to its widget.
    auto* ok = window->findChild<QWidget*>(QStringLiteral("BtnOk"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok, Get<TBitBtn>("BtnOk")->Widget());
    // The accessible name is the caption without its &, and the description is the part of the
    // hint after the |.
    EXPECT_EQ(ok->accessibleName(), "Preliminar");
    EXPECT_EQ(ok->accessibleDescription(), "Presentación Preliminar");
    auto* edit = window->findChild<QWidget*>(QStringLiteral("EdtA"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->accessibleName(), "Fecha inicial") << "no caption: the hint";

    // Changes made at run time must reach the widget too, or tools would go on finding the old
    // name or reading the old caption.
    Get<TBitBtn>("BtnOk")->SetCaption(QStringLiteral("&Imprimir"));
    EXPECT_EQ(ok->accessibleName(), "Imprimir");
    Get<TBitBtn>("BtnOk")->SetName(QStringLiteral("BtnImprimir"));
    EXPECT_EQ(ok->objectName(), "BtnImprimir");

    // These parts are not widgets of their own, yet each needs an object under the window with its
    // name and its class in the className property. The search is recursive, so Segundo1 is found
    // although it sits inside Archivo1.
    for (const auto& [name, kind] :
         {std::pair{"ColorGrilla", "TColorDialog"}, std::pair{"MnPrincipal", "TMainMenu"},
          std::pair{"Archivo1", "TMenuItem"}, std::pair{"Segundo1", "TMenuItem"}}) {
        QObject* part = window->findChild<QObject*>(QString::fromUtf8(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->property("className").toString(), kind) << name;
    }
    EXPECT_EQ(Get<TMenuItem>("Archivo1")->Action()->objectName(), "Archivo1");
    // Deleting the component has to remove its object as well, or a tool could still find a part
    // that is gone.
    delete Get<TMenuItem>("Segundo1");
    EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("Segundo1")), nullptr)
        << "a freed part is no longer found";
}

} // namespace
