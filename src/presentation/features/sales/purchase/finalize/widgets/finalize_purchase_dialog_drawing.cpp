// The purchase finalize panel's drawing: the search results and failures, the
// payee's card, and the payee and who-brought areas.
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "presentation/widgets/selection/wheel_selector.h"
#include "utils/documents/cnpj_utils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Absent, empty and blank values all come out as "-", while " 341 " comes out as "341". The cards
// can therefore pass optional fields straight in and still show a value after each caption.
QString orDash(const std::optional<QString> &text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

using finalize_purchase_dialog_parts::textLabel;
using finalize_purchase_dialog_parts::iconLabel;

// The object name lets a caller tell the errors apart: finalizePayeeError and
// finalizeBroughtByError share this look.
QLabel *errorLabel(const QString &text, QWidget *parent, const QString &name) {
    auto *out = textLabel(text, parent);
    out->setObjectName(name);
    out->setStyleSheet(QStringLiteral("color: #c62828;"));
    return out;
}

// Removes every widget of the layout, those of nested rows too (deleting a
// nested layout alone would leave its widgets behind on the panel).
void clearLayout(QLayout *layout) {
    // takeAt(0) detaches the first item on each turn and gives null once the layout is empty, so
    // the loop ends without an index that would shift during removal.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion is deferred because a redraw can start from a click on one of these
            // widgets: "Trocar" on the payee card calls switchPayee, which calls render, which
            // lands here while the button is still emitting its signal. Deleting at once would
            // destroy the sender under its own call. Since the widget lives on until the event
            // loop runs, it is hidden now so that it doesn't stay on screen beside its
            // replacement.
            w->hide();
            w->deleteLater();
        } else if (QLayout *nested = item->layout()) {
            // Nested rows, such as the one holding the search field and its buttons, are emptied
            // first. A card needs no such step: its inner layouts belong to the card widget and go
            // with it.
            clearLayout(nested);
        }
        // For a widget this frees only the layout's wrapper, as the widget itself is already
        // queued for deletion. For a nested row the item is the layout object, empty by now.
        delete item;
    }
}

// Shows a field just added to the panel's layout at once when the panel is
// on screen, so the focus can be given to it now (the layout would show it
// from the event queue).
void showInShownParent(QWidget *field) {
    // Under a panel that is not yet visible nothing is done; the field then appears together with
    // the panel.
    if (field && field->parentWidget() && field->parentWidget()->isVisible()) {
        field->show();
    }
}

}  // namespace

// ---- drawing --------------------------------------------------------------------

void FinalizePurchasePanel::render() {
    // The payee area goes first. Its focusPayeeSearch(true) leaves the focus with a who-brought
    // field being typed in, and that field still exists at this point, so renderBroughtByArea can
    // then see that it had the focus and hand it to the replacement. Both areas are rebuilt from
    // the members on each call, so a state change needs only to set the members and call render;
    // widget pointers taken from either area before the call must not be used after it.
    renderPayeeArea();
    renderBroughtByArea();
}

QWidget *FinalizePurchasePanel::buildSearchFailure(Which which) {
    // One builder serves both searches; only the object name and the search that is retried depend
    // on `which`.
    auto *box = new QuarvStatusPage(QuarvStatusPage::State::error,
                                    {.objectName = which == Which::payee ? QStringLiteral("finalizePayeeSearchFailed")
                                                                         : QStringLiteral("finalizeTrouxeSearchFailed"),
                                     .messageObjectName = QStringLiteral("finalizeSearchFailedText"),
                                     .retryObjectName = QStringLiteral("finalizeSearchRetry"),
                                     .message = kPaymentSelectionSearchFailed,
                                     .messageAlignment = Qt::AlignLeft | Qt::AlignVCenter,
                                     .retryAlignment = Qt::AlignLeft,
                                     .buttonsAutoDefault = false,
                                     .centreColumn = false,
                                     .margins = QMargins(0, 4, 0, 4)},
                                    this);
    box->messageLabel()->setStyleSheet(QStringLiteral("color: #c62828;"));
    connect(box, &QuarvStatusPage::retryRequested, this, [this, which] {
        // The text is read at the click, not when the box was built. The payee search prefers what
        // the field holds now; the who-brought search uses its stored text, which the field's
        // textEdited handler keeps up to date. The retry goes straight to startSearch, without the
        // typing delay.
        const QString typed = which == Which::payee && m_payeeField ? m_payeeField->text() : searchOf(which).text;
        startSearch(which, typed);
    });
    return box;
}

QWidget *FinalizePurchasePanel::buildResults(Which which) {
    const Search &s = searchOf(which);
    auto *box = new QFrame;
    box->setObjectName(which == Which::payee ? QStringLiteral("finalizePayeeResults")
                                             : QStringLiteral("finalizeTrouxeResults"));
    // The selector names the box, so the border is drawn around the list only. Without it the rule
    // would cascade to the scroll area and the rows inside.
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #d0d7de; border-radius: 12px; }").arg(box->objectName()));
    auto *scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    int height = 0;
    for (int i = 0; i < s.results.size(); ++i) {
        const PixInfo &info = s.results.at(i);
        // The same record gets a different second line in each list: the who-brought one shows
        // document, phone and type.
        const QString subtitle =
            which == Which::payee ? paymentSelectionRowSubtitle(info) : finalizeBroughtByRowSubtitle(info);
        auto *row = new PurchasePaymentRow({.icon = QuarvGlyph::wallet, .title = info.name, .subtitle = subtitle}, list);
        // A row remembers its position, not its record, and the position is looked up when the row
        // is chosen. Code that changes the results must therefore redraw before the operator can
        // click again, or a row would choose a different person than the one it shows.
        connect(row, &PurchasePaymentRow::chosen, this, [this, which, i] {
            if (which == Which::payee) {
                choosePayeeRow(i);
            } else {
                chooseBroughtByRow(i);
            }
        });
        rows->addWidget(row);
        // The hints are summed here because the box's height is fixed below, before any layout
        // pass has given the rows a real size.
        height += row->sizeHint().height();
    }
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // its rows over the box.
    rows->addStretch(1);
    scroll->setWidget(list);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    boxLayout->addWidget(scroll);
    // The payee list grows with its rows up to a limit, then scrolls. With rows of 50 pixels, four
    // give 200 + 8 = 208, while seven give 358 and are held at 320. The 8 covers the layout's
    // margins of 2 above and below, with a little to spare. The who-brought list keeps 160
    // whatever it holds.
    box->setFixedHeight(which == Which::payee ? qMin(320, height + 8) : 160);
    return box;
}

QWidget *FinalizePurchasePanel::buildPayeeCard(const PixInfo &payee) {
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("finalizePayeeCard"));
    // Blue marks a bank account and green a PIX key, the same split that decides below which lines
    // and buttons the card gets.
    card->setStyleSheet(payee.isBankAccount()
                            ? QStringLiteral("#finalizePayeeCard { background: qlineargradient(x1:0, y1:0, x2:1, "
                                             "y2:1, stop:0 #e3f2fd, stop:1 #bbdefb); border-radius: 12px; }")
                            : QStringLiteral("#finalizePayeeCard { background: qlineargradient(x1:0, y1:0, x2:1, "
                                             "y2:1, stop:0 #e8f5e9, stop:1 #c8e6c9); border-radius: 12px; }"));
    auto *col = new QVBoxLayout(card);
    auto *header = new QHBoxLayout;
    auto *avatar = cardAvatar(payee, false, card);
    avatar->setObjectName(QStringLiteral("finalizePayeeAvatar"));
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->addWidget(textLabel(QStringLiteral("Dados selecionados"), card, true));
    headerTexts->addWidget(textLabel(QStringLiteral("Pronto para confirmar a compra"), card));
    header->addLayout(headerTexts, 1);
    header->addWidget(iconLabel(payee.isBankAccount() ? QuarvGlyph::business : QuarvGlyph::wallet, card), 0,
                      Qt::AlignTop);
    col->addLayout(header);
    col->addWidget(textLabel(QStringLiteral("Beneficiário: ") + payee.name, card));
    // The document is trimmed before the check, so a blank one shows "-" and is not passed to the
    // formatter.
    const QString document = payee.cpfCnpj.value_or(QString()).trimmed();
    col->addWidget(textLabel(
        QStringLiteral("Documento: ") + (document.isEmpty() ? QStringLiteral("-") : formatCpfOrCnpjDisplay(document)),
        card));
    if (payee.isBankAccount()) {
        col->addWidget(textLabel(QStringLiteral("Banco: ") + orDash(payee.bankName), card));
        col->addWidget(textLabel(QStringLiteral("Agência: ") + orDash(payee.agency), card));
        col->addWidget(textLabel(QStringLiteral("Conta: ") + orDash(payee.account), card));
    } else {
        // Only the shown wording changes: the record keeps its own type, and the key is formatted
        // with that original type a few lines below.
        const QString type = payee.type == pix_type_label::celular ? QStringLiteral("Telefone") : payee.type;
        col->addWidget(textLabel(QStringLiteral("Tipo da chave PIX: ") + orDash(type), card));
        auto *keyRow = new QHBoxLayout;
        const QString key = formatPixKeyForDisplay(payee.key, payee.type);
        auto *keyLabel = textLabel(QStringLiteral("Chave PIX: ") + orDash(key), card);
        keyLabel->setObjectName(QStringLiteral("finalizePayeeKeyLine"));
        keyRow->addWidget(keyLabel, 1);
        // Switching or adding a key needs a stored payee to work on, so a record without an id, or
        // with an id below 1, shows the key line alone.
        if (payee.payeeId && *payee.payeeId >= 1) {
            if (m_inputs.cardActions.switchKey) {
                auto *switchKey = new QToolButton(card);
                switchKey->setObjectName(QStringLiteral("finalizePayeeSwitchKey"));
                switchKey->setText(QStringLiteral("Trocar"));
                // The handler reads m_payee at the click instead of capturing `payee`, which is a
                // reference into the member and would dangle once the payee is replaced. The
                // record is passed by value, so the coroutine keeps its own copy across its waits
                // even if the payee is removed meanwhile.
                connect(switchKey, &QToolButton::clicked, this, [this] {
                    if (m_payee && !m_closing) {
                        spawn(runKeyAction(QPointer<FinalizePurchasePanel>(this), false, *m_payee));
                    }
                });
                keyRow->addWidget(switchKey);
            }
            if (m_inputs.cardActions.addKey) {
                auto *addKey = new QToolButton(card);
                addKey->setObjectName(QStringLiteral("finalizePayeeAddKey"));
                addKey->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary));
                addKey->setToolTip(QStringLiteral("Nova chave PIX"));
                connect(addKey, &QToolButton::clicked, this, [this] {
                    if (m_payee && !m_closing) {
                        spawn(runKeyAction(QPointer<FinalizePurchasePanel>(this), true, *m_payee));
                    }
                });
                keyRow->addWidget(addKey);
            }
        }
        col->addLayout(keyRow);
    }
    auto *phoneLabel = textLabel(QStringLiteral("Telefone/Contato: ") + orDash(formatPhoneForDisplay(payee.phone)), card);
    phoneLabel->setObjectName(QStringLiteral("finalizePayeePhoneLine"));
    col->addWidget(phoneLabel);
    auto *buttons = new QHBoxLayout;
    auto *trocar = new QPushButton(QStringLiteral("Trocar"), card);
    trocar->setObjectName(QStringLiteral("finalizePayeeSwitch"));
    // "Trocar" and the remove button differ in what follows. switchPayee drops the old results and
    // searches again with the remembered text, so the operator gets alternatives at once.
    // removePayee clears the text and starts no search, but results still held are listed again.
    connect(trocar, &QPushButton::clicked, this, &FinalizePurchasePanel::switchPayee);
    buttons->addWidget(trocar);
    if (payee.isBankAccount() && m_inputs.cardActions.switchAccount) {
        auto *conta = new QPushButton(QStringLiteral("Trocar conta"), card);
        conta->setObjectName(QStringLiteral("finalizePayeeSwitchAccount"));
        connect(conta, &QPushButton::clicked, this, &FinalizePurchasePanel::switchAccount);
        buttons->addWidget(conta);
    }
    // canShowQr must be set as well as showQr, since without it nothing can tell whether this
    // payee has a code to show. It is asked when the card is built, so the answer is renewed only
    // by a redraw.
    if (m_inputs.cardActions.showQr && m_inputs.cardActions.canShowQr && m_inputs.cardActions.canShowQr(payee)) {
        auto *qr = new QPushButton(QStringLiteral("Exibir QR Code"), card);
        qr->setObjectName(QStringLiteral("finalizePayeeShowQr"));
        connect(qr, &QPushButton::clicked, this, [this] {
            if (m_payee && m_inputs.cardActions.showQr) {
                m_inputs.cardActions.showQr(this, *m_payee);
            }
        });
        buttons->addWidget(qr);
    }
    auto *remover = new QToolButton(card);
    remover->setObjectName(QStringLiteral("finalizePayeeRemove"));
    remover->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, AppColors::current().error));
    remover->setToolTip(QStringLiteral("Remover"));
    connect(remover, &QToolButton::clicked, this, &FinalizePurchasePanel::removePayee);
    buttons->addWidget(remover);
    buttons->addStretch(1);
    col->addLayout(buttons);
    return card;
}

void FinalizePurchasePanel::renderPayeeArea() {
    // Everything worth keeping from the old field is read before the pointers are reset and the
    // area is cleared. The live text comes before the stored one; while a card was shown there was
    // no field, so the stored text is used and the cursor is -1, meaning there is no position to
    // restore.
    const QString typed = m_payeeField ? m_payeeField->text() : m_payee_search.text;
    // hasFocus is false while the window is inactive, for instance when the operator has gone to
    // another program. The window still remembers its focus widget then, so the second test keeps
    // the field's claim to the focus.
    const bool hadFocus = m_payeeField && (m_payeeField->hasFocus() || window()->focusWidget() == m_payeeField);
    const int cursor = m_payeeField ? m_payeeField->cursorPosition() : -1;
    m_payeeField = nullptr;
    m_payeeSearchButton = nullptr;
    clearLayout(m_payeeArea);
    if (m_suggestionLoading) {
        auto *bar = new QProgressBar(this);
        bar->setRange(0, 0);
        bar->setMaximumHeight(4);
        bar->setTextVisible(false);
        m_payeeArea->addWidget(bar);
    }
    auto *novo = new QPushButton(QStringLiteral("Novo"), this);
    novo->setObjectName(QStringLiteral("finalizePayeeNew"));
    // m_kindBank outlives the payee: switchPayee sets it from the record it drops, so after
    // switching away from a bank account the button keeps the bank icon while the search is shown.
    novo->setIcon(QuarvIcon(m_kindBank ? QuarvGlyph::business : QuarvGlyph::qrCode)
                      .toQIcon(18, AppColors::current().primary));
    connect(novo, &QPushButton::clicked, this, &FinalizePurchasePanel::createPayee);
    if (m_payee) {
        m_payeeArea->addWidget(novo, 0, Qt::AlignLeft);
        m_payeeArea->addWidget(buildPayeeCard(*m_payee));
    } else {
        m_payeeArea->addWidget(textLabel(QStringLiteral("Buscar beneficiário por nome, CPF/CNPJ ou chave PIX"), this));
        auto *fieldRow = new QHBoxLayout;
        m_payeeField = new QLineEdit(this);
        m_payeeField->addAction(QuarvIcon(QuarvGlyph::person).toQIcon(18, AppColors::current().onSurfaceVariant),
                                QLineEdit::LeadingPosition);
        m_payeeField->setObjectName(QStringLiteral("finalizePayeeSearch"));
        m_payeeField->setPlaceholderText(QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX do beneficiário"));
        m_payeeField->setToolTip(QStringLiteral("Buscar beneficiário por nome, CPF/CNPJ ou chave PIX"));
        // The field stays empty when results are listed without a stored search text, as after
        // removePayee; otherwise the typed text is carried over.
        m_payeeField->setText(m_payee_search.text.isEmpty() && !m_payee_search.results.isEmpty() ? QString()
                                                                                                 : typed);
        // textEdited reports only the operator's own edits, so the setText of a redraw starts no
        // search. The text is captured by value because the debouncer runs the search later, when
        // this field may already have been replaced.
        connect(m_payeeField, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_closing) {
                return;
            }
            m_payee_search.text = text;
            m_payee_search.debouncer->run([this, text] { runQuickSearch(text); });
        });
        m_payeeSearchButton = new QToolButton(this);
        m_payeeSearchButton->setObjectName(QStringLiteral("finalizePayeeSearchButton"));
        m_payeeSearchButton->setIcon(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().primary));
        m_payeeSearchButton->setToolTip(QStringLiteral("Buscar"));
        // The button searches at once, without the typing delay, and also with text that was put
        // in the field by code.
        connect(m_payeeSearchButton, &QToolButton::clicked, this, [this] {
            runQuickSearch(m_payeeField ? m_payeeField->text() : QString());
        });
        fieldRow->addWidget(m_payeeField, 1);
        fieldRow->addWidget(m_payeeSearchButton);
        const bool failed = !m_payee_search.loading && m_payee_search.failed;
        if (failed) {
            // No new registration beside a search that could not run.
            novo->hide();
            // The button is already a child of the panel but sits in no layout, so clearLayout
            // would never reach it. It has to be hidden and deleted here or it would stay on the
            // panel.
            novo->deleteLater();
        } else {
            fieldRow->addWidget(novo);
        }
        m_payeeArea->addLayout(fieldRow);
        // At most one of progress, failure and "not found" shows. "Not found" needs a search text,
        // so an untouched field shows no message, and it comes after the failure test so that a
        // search that could not run is not reported as having found nobody.
        if (m_payee_search.loading) {
            auto *bar = new QProgressBar(this);
            bar->setObjectName(QStringLiteral("finalizePayeeSearchProgress"));
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            m_payeeArea->addWidget(bar);
        } else if (failed) {
            m_payeeArea->addWidget(buildSearchFailure(Which::payee));
        } else if (!m_closing && !m_payee_search.text.trimmed().isEmpty() && m_payee_search.results.isEmpty()) {
            auto *notFound = textLabel(kFinalizePayeeNotFound, this);
            notFound->setObjectName(QStringLiteral("finalizePayeeNotFound"));
            m_payeeArea->addWidget(notFound);
        }
        // The list stands apart from the chain above: results still held are shown also beside the
        // progress bar or a failure.
        if (!m_payee_search.results.isEmpty()) {
            m_payeeArea->addWidget(buildResults(Which::payee));
        }
        m_payeeArea->addWidget(textLabel(QStringLiteral("Selecione PIX ou conta bancária para seguir com a confirmação."), this));
        // setText leaves the cursor at the end. With "Maria" and the cursor after "Ma", it would
        // jump from 2 to 5 when an answer arrives, and the next key would land in the wrong place.
        if (cursor >= 0) {
            m_payeeField->setCursorPosition(cursor);
        }
        // A child added to a shown panel shows only later, from the event
        // queue, and a hidden field cannot take the focus: keys typed until
        // then went to whatever the old field's hiding passed the focus to.
        // Shown now, the rebuilt search takes the focus at once, whether or
        // not the old one still held it when the answer arrived; only a field
        // the operator is typing in keeps it.
        showInShownParent(m_payeeField);
        if (hadFocus) {
            m_payeeField->setFocus();
        } else {
            focusPayeeSearch(true);
        }
    }
    // Outside both branches, so the error appears under the card as well as under the search.
    if (m_payeeError) {
        m_payeeArea->addWidget(errorLabel(*m_payeeError, this, QStringLiteral("finalizePayeeError")));
    }
}

void FinalizePurchasePanel::renderBroughtByArea() {
    // As in the payee area, focus and cursor are read before clearLayout hides the old field,
    // which would take the focus from it.
    const bool hadFocus = m_trouxeField && (m_trouxeField->hasFocus() || window()->focusWidget() == m_trouxeField);
    const int cursor = m_trouxeField ? m_trouxeField->cursorPosition() : -1;
    m_trouxeField = nullptr;
    clearLayout(m_trouxeArea);
    // With the switch off the area stays empty, and an error is not drawn either;
    // setOtherPersonBrought has already reset the choice, the error and the search by then.
    if (!m_otherPerson) {
        return;
    }
    m_trouxeArea->addWidget(textLabel(QStringLiteral("Quem trouxe (cadastro PIX/conta)"), this, true));
    if (m_broughtBy) {
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("finalizeBroughtByCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *col = new QVBoxLayout(card);
        auto *header = new QHBoxLayout;
        // The preview is asked for only when the record has a photo, whereas the payee card builds
        // its avatar without one.
        auto *avatar = cardAvatar(*m_broughtBy, PurchaseSection::pixInfoTemFoto(*m_broughtBy), card);
        avatar->setObjectName(QStringLiteral("finalizeBroughtByAvatar"));
        header->addWidget(avatar, 0, Qt::AlignTop);
        auto *headerTexts = new QVBoxLayout;
        headerTexts->addWidget(textLabel(QStringLiteral("Quem trouxe o material"), card));
        headerTexts->addWidget(textLabel(m_broughtBy->name, card, true));
        header->addLayout(headerTexts, 1);
        header->addWidget(iconLabel(QuarvGlyph::localShipping, card), 0, Qt::AlignTop);
        col->addLayout(header);
        col->addWidget(textLabel(QStringLiteral("Documento: ") + orDash(m_broughtBy->cpfCnpj), card));
        col->addWidget(textLabel(QStringLiteral("Telefone/Contato: ") + orDash(m_broughtBy->phone), card));
        auto *trocar = new QPushButton(QStringLiteral("Trocar"), card);
        trocar->setObjectName(QStringLiteral("finalizeBroughtBySwitch"));
        connect(trocar, &QPushButton::clicked, this, &FinalizePurchasePanel::switchBroughtBy);
        col->addWidget(trocar, 0, Qt::AlignLeft);
        m_trouxeArea->addWidget(card);
    } else {
        m_trouxeField = new QLineEdit(this);
        // The number goes up when switchBroughtBy drops the choice or the switch is turned off, so
        // the name changes from finalize-trouxe-search-0 to finalize-trouxe-search-1. An ordinary
        // redraw, such as one for an arriving answer, keeps the name.
        m_trouxeField->setObjectName(QStringLiteral("finalize-trouxe-search-%1").arg(m_trouxeFieldGeneration));
        m_trouxeField->setPlaceholderText(QStringLiteral("Buscar cadastro por nome, CPF/CNPJ ou chave PIX"));
        m_trouxeField->addAction(QuarvIcon(QuarvGlyph::person).toQIcon(18, AppColors::current().onSurfaceVariant),
                                 QLineEdit::LeadingPosition);
        m_trouxeField->setText(m_trouxe_search.text);
        if (cursor >= 0) {
            m_trouxeField->setCursorPosition(cursor);
        }
        connect(m_trouxeField, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_closing) {
                return;
            }
            // The text is stored at once and only the search waits: a redraw during the delay
            // fills the new field from m_trouxe_search.text and would otherwise lose the last
            // keys.
            m_trouxe_search.text = text;
            m_trouxe_search.debouncer->run([this, text] { runTrouxeSearch(text); });
        });
        m_trouxeArea->addWidget(m_trouxeField);
        if (m_trouxe_search.loading) {
            auto *bar = new QProgressBar(this);
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            m_trouxeArea->addWidget(bar);
        } else if (m_trouxe_search.failed) {
            m_trouxeArea->addWidget(buildSearchFailure(Which::trouxe));
        }
        if (!m_trouxe_search.results.isEmpty()) {
            m_trouxeArea->addWidget(buildResults(Which::trouxe));
        }
        // This field takes the focus only if its predecessor had it. Unlike the payee search it
        // never claims it on its own, so the two areas don't compete for it during one render. It
        // is shown first because a hidden field cannot take the focus yet.
        if (hadFocus) {
            showInShownParent(m_trouxeField);
            m_trouxeField->setFocus();
        }
    }
    if (m_broughtByError) {
        m_trouxeArea->addWidget(errorLabel(*m_broughtByError, this, QStringLiteral("finalizeBroughtByError")));
    }
}

}  // namespace qv
