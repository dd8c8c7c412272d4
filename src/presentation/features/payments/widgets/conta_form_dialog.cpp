/*
 * Builds the bank account form and answers what was entered as a JSON object through the dialog's
 * closing value. The constructor creates the widgets and then starts the bank fetch; until that
 * ends, and also when it brings no names, the bank is entered in a text field. The bank name is
 * read from that field in either mode, so picking from the list copies the name into it even while
 * it is hidden. Changes of mode, choice or loading state are followed by render(), which derives
 * visibility and texts from the members.
 */
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/payment_form_dialog_ending.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_input_formatting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {

using ContaTexts = ContaFormTexts;

QLabel *contaFormLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(pal);
    return label;
}

// Keeps only the characters the pattern allows as they are typed or pasted.
void contaFormFilter(QLineEdit *field, const QString &allowed) {
    // The formatter is captured by value because the lambda outlives this function. The pattern
    // names the characters that stay, so with "[0-9-]" a pasted "12.34-5" becomes "1234-5"; the
    // last hyphen in the brackets is a literal one.
    const FilteringTextInputFormatter filter{QRegularExpression(allowed)};
    TextInputFormatting::attach(field, [filter](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return filter.formatEditUpdate(oldValue, newValue);
    });
}

// Blank input becomes JSON null instead of an empty string, so "   " gives null and " 001 " gives
// "001".
QJsonValue contaFormTextOrNull(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

}  // namespace

ContaFormDialog::ContaFormDialog(SalesLocalDataSource dataSource, QWidget *parent)
    : QWidget(parent), m_dataSource(std::move(dataSource)) {
    setObjectName(QStringLiteral("contaFormDialog"));
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("contaFormCarregando"));
    // A range of 0 to 0 makes Qt show a moving bar with no percentage, as the length of the fetch
    // is unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    layout->addWidget(m_progress);

    m_bankListLabel = contaFormLabel(ContaTexts::kBanco, this);
    layout->addWidget(m_bankListLabel);
    m_bankList = new QComboBox(this);
    m_bankList->setObjectName(QStringLiteral("contaFormBanco"));
    m_bankList->setAccessibleName(ContaTexts::kBanco);
    m_bankList->setPlaceholderText(ContaTexts::kBanco);
    // Long bank names are cut with an ellipsis instead of widening the form.
    m_bankList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bankList->setMinimumContentsLength(12);
    m_bankList->view()->setTextElideMode(Qt::ElideRight);
    m_bankList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated is emitted for a choice made by the user, not for setCurrentIndex(), so render()
    // can set the index without coming back here. The m_rendering check also keeps out anything
    // that arrives while the list is being refilled.
    connect(m_bankList, &QComboBox::activated, this, [this](int index) {
        if (!m_rendering && index >= 0) {
            escolherBanco(m_bankList->itemText(index));
        }
    });
    layout->addWidget(m_bankList);
    m_toggle = new QPushButton(QuarvIcon(QuarvGlyph::edit).toQIcon(18, colors.primary), ContaTexts::kInformarManual, this);
    m_toggle->setObjectName(QStringLiteral("contaFormManual"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    connect(m_toggle, &QPushButton::clicked, this, [this] { alternarNomeManual(); });
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_bankNameLabel = contaFormLabel(ContaTexts::kBancoNome, this);
    layout->addWidget(m_bankNameLabel);
    m_bankName = new QLineEdit(this);
    m_bankName->setObjectName(QStringLiteral("contaFormBancoNome"));
    layout->addWidget(m_bankName);

    layout->addWidget(contaFormLabel(ContaTexts::kCodigo, this));
    m_bankCode = new QLineEdit(this);
    m_bankCode->setObjectName(QStringLiteral("contaFormCodigo"));
    m_bankCode->setAccessibleName(ContaTexts::kCodigo);
    m_bankCode->setInputMethodHints(Qt::ImhDigitsOnly);
    contaFormFilter(m_bankCode, QStringLiteral("[0-9]"));
    layout->addWidget(m_bankCode);

    layout->addWidget(contaFormLabel(ContaTexts::kAgencia, this));
    m_agency = new QLineEdit(this);
    m_agency->setObjectName(QStringLiteral("contaFormAgencia"));
    m_agency->setAccessibleName(ContaTexts::kAgencia);
    // The hint only suggests a keyboard to the input method; the filter on the next line is what
    // limits the characters, and it lets the hyphen before a check digit through.
    m_agency->setInputMethodHints(Qt::ImhDigitsOnly);
    contaFormFilter(m_agency, QStringLiteral("[0-9-]"));
    layout->addWidget(m_agency);

    layout->addWidget(contaFormLabel(ContaTexts::kConta, this));
    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("contaFormConta"));
    m_account->setAccessibleName(ContaTexts::kConta);
    m_account->setInputMethodHints(Qt::ImhDigitsOnly);
    contaFormFilter(m_account, QStringLiteral("[0-9x-]"));
    // Enter in the account field does the same as the add button, and likewise does nothing while
    // the branch or the account is blank.
    connect(m_account, &QLineEdit::returnPressed, this, [this] { adicionar(); });
    layout->addWidget(m_account);

    layout->addWidget(contaFormLabel(ContaTexts::kTipoConta, this));
    m_accountType = new QComboBox(this);
    m_accountType->setObjectName(QStringLiteral("contaFormTipo"));
    m_accountType->setAccessibleName(ContaTexts::kTipoConta);
    // These texts are also the values sent as "tipo_conta", so changing a label changes the stored
    // data. The first one is selected from the start, so the type is never blank.
    m_accountType->addItems({ContaTexts::kCorrente, ContaTexts::kPoupanca});
    layout->addWidget(m_accountType);
    layout->addStretch(1);

    // Held here until the form dialog puts them in its action row.
    m_cancel = new QuarvDialogSecondaryButton({.label = ContaTexts::kCancelar, .onPressed = [this] { closeQuarvDialog(this); }},
                                              this);
    m_add = new QuarvDialogPrimaryButton({.label = ContaTexts::kAdicionar, .onPressed = [this] { adicionar(); }}, this);

    render();
    // The widget is not on screen yet, so the focus waits for the next turn of the event loop.
    // With m_agency as context object the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_agency, [agency = m_agency] { agency->setFocus(Qt::OtherFocusReason); });
    // Comes last because loadBancos() calls render(), which uses the widgets created above.
    spawn(loadBancos());
}

// Fetches the bank names once, from the constructor. A failed fetch and an empty answer end the
// same way: no list, no toggle, and the name field in use.
QCoro::Task<> ContaFormDialog::loadBancos() {
    m_loading = true;
    render();
    // The dialog can be closed while the fetch runs. This pointer lives in the coroutine and turns
    // null when the widget is destroyed, so it has to be checked before a member is touched again.
    QPointer<ContaFormDialog> self(this);
    QStringList names;
    try {
        auto fetching = m_dataSource.fetchRegisteredBanks();
        names = co_await std::move(fetching);
    } catch (...) {
        // The form stays usable with the typed bank name.
        names.clear();
    }
    if (!self) {
        co_return;
    }
    m_bancos = names;
    // Manual mode is recorded here too, so that nomeManual() agrees with what the form shows when
    // there is no list.
    if (m_bancos.isEmpty()) {
        m_nomeManual = true;
    }
    m_loading = false;
    render();
}

// Keeps the name exactly as the list has it, because render() looks it up again by equality. The
// copy in the text field is the one resultado() reads.
void ContaFormDialog::escolherBanco(const QString &nome) {
    m_bancoSelecionado = nome;
    m_bankName->setText(nome);
    render();
}

void ContaFormDialog::alternarNomeManual() {
    m_nomeManual = !m_nomeManual;
    // Back to the list: the name is the chosen bank's again. Into manual entry
    // the field keeps its text, so the chosen name can be edited.
    if (!m_nomeManual && m_bancoSelecionado) {
        // Only the copy in the field is trimmed; m_bancoSelecionado stays as it was so that it
        // still matches its entry in m_bancos.
        m_bankName->setText(m_bancoSelecionado->trimmed());
    }
    render();
    // The focus is set after render(), since the field was hidden until then.
    if (m_nomeManual) {
        m_bankName->setFocus(Qt::OtherFocusReason);
    }
}

// Branch and account are the two required values, and blanks alone do not count as filled. A
// missing bank name or code does not stop the answer.
std::optional<QJsonObject> ContaFormDialog::resultado() const {
    const QString agencia = m_agency->text().trimmed();
    const QString conta = m_account->text().trimmed();
    if (agencia.isEmpty() || conta.isEmpty()) {
        return std::nullopt;
    }
    // For branch " 1234 ", account "567-8" and no bank, the object holds "1234" and "567-8", with
    // null for "banco_nome" and "banco_codigo".
    return QJsonObject{{QStringLiteral("banco_nome"), contaFormTextOrNull(m_bankName->text())},
                       {QStringLiteral("banco_codigo"), contaFormTextOrNull(m_bankCode->text())},
                       {QStringLiteral("agencia"), agencia},
                       {QStringLiteral("conta"), conta},
                       {QStringLiteral("tipo_conta"), m_accountType->currentText()}};
}

// With a required field blank the dialog simply stays open. Otherwise the object travels as the
// closing value to the caller waiting in showContaFormDialog().
void ContaFormDialog::adicionar() {
    if (const std::optional<QJsonObject> conta = resultado()) {
        closeQuarvDialog(this, QVariant(*conta));
    }
}

// Can be called at any time after construction and in any state, as it works everything out from
// the members and changes none of them but m_rendering.
void ContaFormDialog::render() {
    m_progress->setVisible(m_loading);
    const bool comLista = !m_bancos.isEmpty();
    m_bankListLabel->setVisible(comLista);
    m_bankList->setVisible(comLista);
    m_toggle->setVisible(comLista);
    if (comLista) {
        m_rendering = true;
        // The names are put in when the counts differ, which happens on the first render after the
        // fetch. Later renders leave the items alone.
        if (m_bankList->count() != m_bancos.size()) {
            m_bankList->clear();
            m_bankList->addItems(m_bancos);
        }
        // Index -1 selects nothing and lets the placeholder show. indexOf() gives the same -1 for
        // a name that is not in the list.
        m_bankList->setCurrentIndex(m_bancoSelecionado ? m_bancos.indexOf(*m_bancoSelecionado) : -1);
        m_rendering = false;
        m_toggle->setText(m_nomeManual ? ContaTexts::kUsarLista : ContaTexts::kInformarManual);
    }
    // The name field shows when there is no list or when the user asked for manual entry. With a
    // list and manual mode off it is hidden but keeps its text.
    const bool campoNome = !comLista || m_nomeManual;
    m_bankNameLabel->setText(comLista ? ContaTexts::kBancoNomeManual : ContaTexts::kBancoNome);
    m_bankName->setAccessibleName(m_bankNameLabel->text());
    m_bankNameLabel->setVisible(campoNome);
    m_bankName->setVisible(campoNome);
}

QCoro::Task<std::optional<QJsonObject>> showContaFormDialog(QWidget *context, SalesLocalDataSource dataSource) {
    auto *content = new ContaFormDialog(std::move(dataSource));
    // The two buttons were created by the form and are handed over for the action row, while their
    // handlers still act on the form.
    auto showing = showPaymentFormDialog(context, content, ContaFormTexts::kTitulo, QuarvIcon(QuarvGlyph::business),
                                         {content->cancelButton(), content->addButton()},
                                         QStringLiteral("contaFormDialogFrame"));
    co_return co_await std::move(showing);
}

}  // namespace qv
