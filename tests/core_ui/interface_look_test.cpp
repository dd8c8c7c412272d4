// The program's interface face and the toolkit's own Portuguese, as the test
// programs' main sets them (the same call as the program's start).
#include "core_ui/window/interface_look.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace interface_look_test {

// Qt marks the shortcut letter with an ampersand, and its place depends on the translation, so
// "&Abrir" is compared as "Abrir".
QString withoutMnemonic(QString text) { return text.remove(u'&'); }

TEST(InterfaceLookTest, TheApplicationFontIsTheInterfaceFaceWithTheChainEndingInThePlatformDefault) {
    EXPECT_EQ(qv::interfaceFaceFamilies(u"Segoe UI"_s), (QStringList{u"Liberation Sans"_s, u"Arial"_s, u"Segoe UI"_s}));
    // The platform's default is not named twice.
    EXPECT_EQ(qv::interfaceFaceFamilies(u"arial"_s), (QStringList{u"Liberation Sans"_s, u"Arial"_s}));
    // An unknown platform default adds no empty entry to the chain.
    EXPECT_EQ(qv::interfaceFaceFamilies(QString()), (QStringList{u"Liberation Sans"_s, u"Arial"_s}));

    const QFont font = QApplication::font();
    // Calling first() on an empty list is undefined, so the test has to stop here if no family is
    // set.
    ASSERT_FALSE(font.families().isEmpty());
    EXPECT_EQ(font.families().first(), u"Liberation Sans"_s);
    // scripts/setup.sh installs the face, so it is the one actually drawn.
    EXPECT_EQ(QFontInfo(font).family(), u"Liberation Sans"_s);
    // A platform can give a widget class a font of its own, so a real field is checked besides the
    // application font.
    QLineEdit field;
    EXPECT_EQ(QFontInfo(field.font()).family(), u"Liberation Sans"_s);
}

TEST(InterfaceLookTest, QtsOwnDialogsAndMenusReadInPortuguese) {
    QFileDialog picker(nullptr, u"Anexar imagem"_s);
    // Only Qt's own dialog is built from child widgets that can be searched and takes its texts
    // from Qt's translations.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::ExistingFile);
    // The open mode is what gives the accept button the label "Abrir".
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    auto *buttons = picker.findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    QStringList texts;
    for (QAbstractButton *button : buttons->buttons()) {
        texts << withoutMnemonic(button->text());
    }
    EXPECT_TRUE(texts.contains(u"Abrir"_s)) << texts.join(u", "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"Cancelar"_s)) << texts.join(u", "_s).toStdString();
    picker.close();

    // The buttons and their texts exist once the box is built, so it need not be shown.
    QMessageBox question(QMessageBox::Question, u"Pergunta"_s, u"Continuar?"_s, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::Yes)->text()), u"Sim"_s);
    EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::No)->text()), u"Não"_s);

    QLineEdit field(u"texto"_s);
    // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            // Qt may append the shortcut after a tab, as in "Copiar\tCtrl+C"; only the part before
            // the tab is compared.
            entries << withoutMnemonic(action->text()).section(u'\t', 0, 0);
        }
    }
    EXPECT_TRUE(entries.contains(u"Copiar"_s)) << entries.join(u", "_s).toStdString();
    EXPECT_TRUE(entries.contains(u"Colar"_s)) << entries.join(u", "_s).toStdString();
}

}  // namespace interface_look_test
