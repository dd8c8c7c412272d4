/*
 * Edits the tenant's invoice issuer as one form. load() reads the issuer and fill() writes it into
 * the fields; save() collects them with readForm(), checks the rate and sends the whole body.
 * Three flags steer both paths: m_loading and m_saving keep reading and saving apart, and
 * m_answered unlocks the save once a read was answered. refreshButtons() derives the buttons from
 * those flags, so it has to be called after each change to them.
 */
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_emitente_form.h"
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/save_success_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

namespace EmitenteTextos = fiscal_emitente_texts;

// These are positions in the stacked widget, so they hold only while the constructor adds the
// loading page first, the failure page second and the form third.
enum EmitenteBodyPage { kEmitenteLoading = 0, kEmitenteFailed = 1, kEmitenteForm = 2 };

// Each number is stored as the item's data beside its label; emitenteSelectValue() and readForm()
// work on that number and never on the position or the text.
QComboBox *emitenteChoiceBox(const QList<QPair<QString, int>> &choices, const QString &objectName, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (const auto &[label, value] : choices) {
        box->addItem(label, value);
    }
    return box;
}

// findData() gives -1 for a value that is not among the choices. The first choice is then selected
// instead of none, and it is also what readForm() will read.
void emitenteSelectValue(QComboBox *box, int value) {
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// Adding the field to this layout moves it into the new box, so the caller places the box and no
// longer the field itself.
QWidget *emitenteLabelled(const QString &label, QWidget *field, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(label, box));
    layout->addWidget(field);
    return box;
}

}  // namespace

// The three pages are added in the order of EmitenteBodyPage, and the form is built in full before
// the first load begins.
FiscalEmitenteScreen::FiscalEmitenteScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalEmitenteScreen"));
    ScreenPageFrame frame(this, -1);
    ScreenTitleBar *bar = frame.addTitleBar({.title = EmitenteTextos::kTitle,
                                             .objectName = QStringLiteral("fiscalEmitenteTitleBar"),
                                             .backToolTip = QStringLiteral("Voltar"),
                                             .backObjectName = QStringLiteral("fiscalEmitenteBack")});
    bar->popPageOrCloseOnBack(this);

    m_body = new QStackedWidget(this);
    frame.pageLayout()->addWidget(m_body, 1);

    m_body->addWidget(new QuarvStatusPage(QuarvStatusPage::State::loading,
                                          {.busyObjectName = QStringLiteral("fiscalEmitenteLoading")}, m_body));

    auto *failed = new QuarvStatusPage(QuarvStatusPage::State::error,
                                       {.messageObjectName = QStringLiteral("fiscalEmitenteLoadFailed"),
                                        .retryObjectName = QStringLiteral("fiscalEmitenteRetry"),
                                        .message = EmitenteTextos::kLoadFailed,
                                        .retryLabel = EmitenteTextos::kRetry},
                                       m_body);
    // The button belongs to the failure page; the pointer is kept so that refreshButtons() can
    // disable it while a read is running.
    m_retry = failed->retryButton();
    connect(failed, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
    m_body->addWidget(failed);

    QScrollArea *scroll = frame.addScrollArea({.placeInPage = false});
    const ScreenPageFrame::Column form = frame.addColumn();
    m_formPage = form.widget;
    buildForm(m_formPage, form.layout);
    m_body->addWidget(scroll);

    // load() clears the message and updates the buttons before its first wait, so buildForm() must
    // have run by now.
    spawn(load());
}

// Works in two passes: first an edit and a labelled box are made for each field of the table, then
// the boxes are placed by key in a fixed order. A new field therefore needs its key in the second
// pass too, or its box never enters the layout; a key used here but absent from the table yields a
// null box.
void FiscalEmitenteScreen::buildForm(QWidget *page, QVBoxLayout *layout) {
    m_message = new QLabel(page);
    m_message->setObjectName(QStringLiteral("fiscalEmitenteMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::current().error.name()));
    m_message->hide();
    layout->addWidget(m_message);

    QMap<QString, QWidget *> boxes;
    for (const FiscalEmitenteField &field : fiscalEmitenteTextFields()) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("fiscalEmitente_") + field.key);
        // This only suggests a keyboard for numbers to the input method and does not stop other
        // text. The rate is judged in save().
        if (field.key == QLatin1String("aliquota_interna_icms")) {
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
        // The same key names the edit here and its text in FiscalEmitenteForm, which lets fill()
        // and readForm() walk the map without knowing single fields.
        m_fields.insert(field.key, edit);
        boxes.insert(field.key, emitenteLabelled(field.label, edit, page));
    }
    m_crt = emitenteChoiceBox(fiscalEmitenteCrtChoices(), QStringLiteral("fiscalEmitenteCrt"), page);
    m_ambiente = emitenteChoiceBox(fiscalEmitenteAmbienteChoices(), QStringLiteral("fiscalEmitenteAmbiente"), page);

    // Puts two boxes side by side and shares the width by the stretch factors. For 1 and 2 in a
    // row 310 pixels wide, the 10 of spacing leave 300, so about 100 and 200, as far as the
    // minimum sizes allow.
    auto pair = [page](QWidget *left, QWidget *right, int leftStretch, int rightStretch) {
        auto *row = new QWidget(page);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(left, leftStretch);
        rowLayout->addWidget(right, rightStretch);
        return row;
    };
    for (const char *key : {"cnpj", "razao_social", "nome_fantasia"}) {
        layout->addWidget(boxes.value(QString::fromLatin1(key)));
    }
    layout->addWidget(emitenteLabelled(QStringLiteral("CRT (regime)"), m_crt, page));
    layout->addWidget(emitenteLabelled(QStringLiteral("Ambiente padrao"), m_ambiente, page));
    for (const char *key : {"ie", "im", "aliquota_interna_icms", "logradouro"}) {
        layout->addWidget(boxes.value(QString::fromLatin1(key)));
    }
    layout->addWidget(pair(boxes.value(QStringLiteral("numero")), boxes.value(QStringLiteral("cep")), 1, 1));
    layout->addWidget(boxes.value(QStringLiteral("bairro")));
    layout->addWidget(boxes.value(QStringLiteral("municipio")));
    layout->addWidget(pair(boxes.value(QStringLiteral("uf")), boxes.value(QStringLiteral("codigo_municipio")), 1, 2));
    layout->addWidget(boxes.value(QStringLiteral("email")));
    layout->addSpacing(10);

    m_save = new QPushButton(EmitenteTextos::kSave, page);
    m_save->setObjectName(QStringLiteral("fiscalEmitenteSave"));
    // Off from the start, since no read has been answered yet; from here on refreshButtons()
    // decides.
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    layout->addWidget(m_save);
    layout->addStretch();
}

// Writes to each field and both choices, so nothing of an earlier reading or of the user's typing
// remains. A form made from an empty object thus serves to reset the screen.
void FiscalEmitenteScreen::fill(const FiscalEmitenteForm &form) {
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        it.value()->setText(form.text(it.key()));
    }
    emitenteSelectValue(m_crt, form.crt);
    emitenteSelectValue(m_ambiente, form.ambientePadrao);
}

// Takes the texts as typed; testing the rate and shaping the request are left to the form's own
// methods.
FiscalEmitenteForm FiscalEmitenteScreen::readForm() const {
    FiscalEmitenteForm form;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        form.texts.insert(it.key(), it.value()->text());
    }
    // A cleared choice falls back to the defaults.
    form.crt = m_crt->currentIndex() >= 0 ? m_crt->currentData().toInt() : 1;
    form.ambientePadrao = m_ambiente->currentIndex() >= 0 ? m_ambiente->currentData().toInt() : 2;
    return form;
}

// An empty text hides the label, so setMessage({}) is the way to clear an earlier message.
void FiscalEmitenteScreen::setMessage(const QString &text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

// The save needs all three conditions. While a save is running, m_answered is still true but
// m_saving turns the button off, and its label becomes the ellipsis until the save ends.
void FiscalEmitenteScreen::refreshButtons() {
    m_save->setEnabled(m_answered && !m_saving && !m_loading);
    m_save->setText(m_saving ? QStringLiteral("…") : EmitenteTextos::kSave);
    m_retry->setEnabled(!m_loading);
}

// Shows the loading page, reads, then goes to the failure page or to the form. Any text not yet
// saved is lost, as fill() overwrites it on both ways out.
QCoro::Task<> FiscalEmitenteScreen::load() {
    // Refused during a save, because filling the form would replace the values the user has just
    // sent and may need again if the save fails.
    if (m_saving) {
        co_return;
    }
    m_loading = true;
    setMessage({});
    m_body->setCurrentIndex(kEmitenteLoading);
    refreshButtons();
    // A local object of the coroutine, so it stays alive across the wait for the call made on it.
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto reading = fiscal.getEmitente();
    const std::optional<FiscalEmitenteReading> answer = co_await guarded(this, std::move(reading));
    // The screen closed during the wait; no member may be used after this.
    if (!answer) {
        co_return;
    }
    m_loading = false;
    // A failed read also withdraws an earlier answer: m_answered goes back to false and the fields
    // are blanked, so the save is off until a retry succeeds.
    if (!answer->answered) {
        m_answered = false;
        fill(FiscalEmitenteForm::fromIssuer({}));
        m_body->setCurrentIndex(kEmitenteFailed);
        refreshButtons();
        co_return;
    }
    m_answered = true;
    // The schema marker counts as an answer, so the blank form opens with the warning above it and
    // the save button is enabled.
    if (answer->schemaPendente()) {
        fill(FiscalEmitenteForm::fromIssuer({}));
        setMessage(EmitenteTextos::kSchemaPendente);
    } else {
        // An answer without an issuer becomes an empty object, and the form opens as for a first
        // entry.
        fill(FiscalEmitenteForm::fromIssuer(answer->emitente.value_or(QJsonObject{})));
    }
    m_body->setCurrentIndex(kEmitenteForm);
    refreshButtons();
}

QCoro::Task<> FiscalEmitenteScreen::save() {
    // The disabled button already covers these cases for clicks, but save() is public and can be
    // called directly, so it tests the flags itself.
    if (m_saving || m_loading || !m_answered) {
        co_return;
    }
    // Read once before any wait, so the checked values and the sent values are the same even if
    // the user goes on typing.
    const FiscalEmitenteForm form = readForm();
    // Tested before m_saving is set, so a refusal leaves no flag to reset and the form stays
    // usable.
    if (form.rateRefused()) {
        // A mistyped rate is the user's to mend: nothing is sent.
        setMessage(fiscalEmitenteRateLabel() + QStringLiteral(": ") + kFiscalRateInvalid);
        // Uses the key under which buildForm() stored the edit; the two must stay equal, because a
        // missing key would give a null pointer here.
        m_fields.value(QStringLiteral("aliquota_interna_icms"))->setFocus();
        co_return;
    }
    // Set before the request is started: from now on a second save() or a load() returns at once.
    m_saving = true;
    setMessage({});
    refreshButtons();
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto saving = fiscal.saveEmitente(form.body());
    // The outer optional is empty when the screen has gone, the inner one when the service did not
    // accept the save.
    const std::optional<std::optional<QJsonObject>> saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return;
    }
    // Reset before the outcome is looked at, so that success and failure alike give the button
    // back.
    m_saving = false;
    refreshButtons();
    if (!*saved) {
        // The fields are left as they are, so the user can press save again without retyping.
        setMessage(EmitenteTextos::kSaveFailed);
        co_return;
    }
    auto telling = showSaveSuccessDialog(this, EmitenteTextos::kSaved);
    co_await guarded(this, std::move(telling));
}

}  // namespace qv
