// A formatted line edit under keys given to its window.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/clients/state/client_form_record.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace text_input_formatting_test {

// Each row gets a window of its own, so no text or formatter state carries over from one case to
// the next. The keys go to the window and not to the edit, which takes them along the path of a
// real key press.
TEST(TextInputFormatting, BackspaceOverASeparatorTheMaskWritesBackTakesTheCharacterBeforeIt) {
    struct Case {
        const char *what;
        TextInputFormatting::Formatter formatter;
        QString typed;
        // The caret counts shown characters, separators included. In "(41) 3333-4444" position 10
        // is just behind the hyphen, so Backspace hits the hyphen first, and the digit lost is the
        // 3 before it: "(41) 3334-444".
        int caret;  // where Backspace is pressed; -1 at the end
        QString shown;
    };
    const PaymentMaskFormatter &payeePhone = PaymentMaskFormatter::phoneField();
    const Case cases[] = {
        {"document dot at the end", &client_form::cpfCnpjFormatEditUpdate, u"111"_s, -1, u"11"_s},
        {"document hyphen at the end", &client_form::cpfCnpjFormatEditUpdate, u"111222333"_s, -1,
         u"111.222.33"_s},
        {"phone blank at the end", &client_form::phoneFormatEditUpdate, u"41"_s, -1, u"(4"_s},
        {"digit at the end", &client_form::phoneFormatEditUpdate, u"4133"_s, -1, u"(41) 3"_s},
        {"hyphen inside a payee phone",
         [&payeePhone](const TextEditingValue &o, const TextEditingValue &n) { return payeePhone.formatEditUpdate(o, n); },
         u"4133334444"_s, 10, u"(41) 3334-444"_s},
    };
    for (const Case &c : cases) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        layout->addWidget(edit);
        TextInputFormatting::attach(edit, c.formatter);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        // The window hands keys to whichever widget has the focus, so typing before this holds
        // would lose characters.
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
        typeThroughWindow(&window, c.typed);
        if (c.caret >= 0) {
            // Typing leaves the caret at the end, so it can be placed only afterwards.
            edit->setCursorPosition(c.caret);
        }
        pressKeyThroughWindow(&window, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), c.shown) << c.what;
    }
}

TEST(TextInputFormatting, AnErasureTheFormatterRefusesStaysRefused) {
    // A formatter that keeps its text whatever is typed: erasing must not eat
    // further into it.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    // The text is in place before the formatter is attached, so the refusal starts from a filled
    // field.
    edit->setText(u"12.34"_s);
    TextInputFormatting::attach(edit, [](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return oldValue.text.isEmpty() ? newValue : oldValue;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    // Position 3 is just behind the dot. A second erasure after the refused one would take the 2.
    edit->setCursorPosition(3);
    pressKeyThroughWindow(&window, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), u"12.34"_s);
}

}  // namespace text_input_formatting_test
