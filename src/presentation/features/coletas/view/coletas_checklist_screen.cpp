/*
 * Collects the pre-trip checklist and sends it. The constructor builds one box per item, and each
 * box writes its state into m_marcas under the item's key. salvar reads that map rather than the
 * boxes, refuses while a mandatory item is unticked, and then sends the marks with the notes.
 * Success closes the page, while a failure leaves it open with the marks in place for another try.
 */
#include "presentation/features/coletas/view/coletas_checklist_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/view/coletas_page_close.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;

namespace qv {

using ChecklistTexts = ColetasChecklistTexts;

namespace {

constexpr std::chrono::milliseconds kChecklistMessage{ColetasChecklistScreen::kMessageMs};

// Bold is applied to a copy of the label's own font, so family and size stay those of the theme.
QLabel *checklistHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

ColetasChecklistScreen::ColetasChecklistScreen(AppScope &, QWidget *parent)
    : QWidget(parent), m_client(std::make_unique<ColetasRemoteDataSource>()) {
    setObjectName(u"coletasChecklistScreen"_s);
    const ScreenPageFrame frame(
        this, {.titleBar = ScreenTitleBar::Options{.title = ChecklistTexts::kTitulo,
                                                   .objectName = u"coletasChecklistBar"_s,
                                                   .backToolTip = u"Voltar"_s,
                                                   .backObjectName = u"coletasChecklistBack"_s},
               .column = ScreenPageFrame::ColumnOptions{.margins = {16, 16, 16, 24}, .spacing = 8}});
    connect(frame.titleBar(), &ScreenTitleBar::backClicked, this, [this] { closeColetasPage(this); });
    QWidget *content = frame.content();
    QVBoxLayout *column = frame.contentLayout();

    // Builds one group of boxes under a heading. It captures by reference, which holds because it
    // is called only inside this constructor.
    const auto addItems = [&](const QString &title, const QList<ChecklistItem> &itens, const QString &suffix) {
        column->addWidget(checklistHeading(title, content));
        for (const ChecklistItem &item : itens) {
            // Every item gets an entry from the start, so a box that was never touched counts as
            // false instead of missing from the map.
            m_marcas.insert(item.chave, false);
            // The suffix is only for display: the mandatory "CNH" would show as "CNH *", while the
            // object name and the map use the plain key.
            auto *box = new QCheckBox(item.rotulo + suffix, content);
            box->setObjectName(u"coletasChecklist_"_s + item.chave);
            // The handler outlives this loop, so it captures its own copy of the key and not a
            // reference to the item.
            const QString chave = item.chave;
            // A partly checked box counts as unticked.
            connect(box, &QCheckBox::stateChanged, this,
                    [this, chave](int state) { m_marcas.insert(chave, state == Qt::Checked); });
            // Left alignment keeps the box at its own width; without it the box would stretch
            // across the column, and with it the widget's area.
            column->addWidget(box, 0, Qt::AlignLeft);
            m_boxes.insert(chave, box);
        }
    };
    addItems(ChecklistTexts::kObrigatorios, checklistObrigatorios(), u" *"_s);
    column->addSpacing(8);
    addItems(ChecklistTexts::kOpcionais, checklistOpcionais(), QString());
    column->addSpacing(8);

    auto *observacoes = new FormTextField({.label = ChecklistTexts::kObservacoes}, content);
    observacoes->setObjectName(u"coletasChecklistObservacoes"_s);
    m_observacoes = observacoes->lineEdit();
    m_observacoes->setObjectName(u"coletasChecklistObservacoesEdit"_s);
    column->addWidget(observacoes);

    m_confirmar = new QuarvDialogPrimaryButton(
        {.label = ChecklistTexts::kConfirmar, .onPressed = [this] { spawn(salvar()); }, .fullWidth = true}, content);
    m_confirmar->setObjectName(u"coletasChecklistConfirmar"_s);
    column->addWidget(m_confirmar);
    column->addStretch(1);
    if (!m_boxes.isEmpty()) {
        // Focusing the screen lands on the first mandatory box, where the list begins.
        setFocusProxy(m_boxes.value(checklistObrigatorios().first().chave));
    }
}

ColetasChecklistScreen::~ColetasChecklistScreen() = default;

// Flag and button change together: the button shows that a save is running, and the flag makes a
// second call of salvar return at once.
void ColetasChecklistScreen::setSaving(bool saving) {
    m_saving = saving;
    m_confirmar->setEnabled(!saving);
}

QCoro::Task<> ColetasChecklistScreen::salvar() {
    if (m_saving) {
        co_return;
    }
    // Tested before setSaving, so a refused attempt leaves the button enabled for the next one.
    if (!checklistObrigatoriosOk(m_marcas)) {
        QuarvFeedback::showErrorSnack(this, ChecklistTexts::kMarqueObrigatorios, kChecklistMessage);
        co_return;
    }
    setSaving(true);
    QString failure;
    try {
        // Both arguments are worked out here from the marks and the notes; a box ticked while the
        // request is running is not part of it.
        auto sending = m_client->salvarChecklist(checklistItensObjeto(m_marcas),
                                                 checklistObservacoes(m_observacoes->text()));
        const std::optional<QJsonObject> sent = co_await guarded(this, std::move(sending));
        if (!sent) {
            // An empty result leaves without resetting the button or showing a message, so nothing
            // of the screen is used after it.
            co_return;
        }
    } catch (...) {
        failure = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    // Reached after success and after an exception alike, so a failed save does not leave the
    // button disabled.
    setSaving(false);
    if (failure.isEmpty()) {
        QuarvFeedback::showSuccessSnack(this, ChecklistTexts::kSalvo, kChecklistMessage);
        closeColetasPage(this);
        co_return;
    }
    QuarvFeedback::showErrorSnack(this, failure, kChecklistMessage);
}

}  // namespace qv
