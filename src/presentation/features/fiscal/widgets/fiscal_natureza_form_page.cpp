/*
 * Builds a column of captioned text fields from the lines fiscalNaturezaLines() gives, and turns
 * what was typed back into a record for the service. The constructor fills the fields from a form
 * made of the given record and files them under their line keys in m_fields. save() makes the form
 * again from that same record, lays the field texts over it and sends it once both checks pass. A
 * record that comes back goes out through the signal and then as the page's pop value.
 */
#include "presentation/features/fiscal/widgets/fiscal_natureza_form_page.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_natureza_form.h"
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/save_success_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace NaturezaFormTextos = fiscal_naturezas_texts;

FiscalNaturezaFormPage::FiscalNaturezaFormPage(std::optional<QJsonObject> natureza, QWidget *parent)
    : QWidget(parent), m_natureza(std::move(natureza)) {
    setObjectName(QStringLiteral("fiscalNaturezaFormPage"));
    const FiscalNaturezaForm form = FiscalNaturezaForm::fromNatureza(m_natureza);
    const ScreenPageFrame frame(
        this, {.titleBar = ScreenTitleBar::Options{.title = form.editing ? NaturezaFormTextos::kEditTitle
                                                                         : NaturezaFormTextos::kNewTitle,
                                                   .objectName = QStringLiteral("fiscalNaturezaFormTitleBar"),
                                                   .backToolTip = QStringLiteral("Voltar"),
                                                   .backObjectName = QStringLiteral("fiscalNaturezaFormBack")},
               .column = ScreenPageFrame::ColumnOptions{.spacing = 8},
               .pageSpacing = -1});
    frame.titleBar()->popPageOrCloseOnBack(this);
    QWidget *content = frame.content();
    QVBoxLayout *column = frame.contentLayout();
    for (const FiscalNaturezaLine &line : fiscalNaturezaLines()) {
        if (line.heading()) {
            auto *heading = new QLabel(line.label, content);
            QFont font = heading->font();
            font.setWeight(QFont::DemiBold);
            heading->setFont(font);
            column->addSpacing(6);
            column->addWidget(heading);
            continue;
        }
        column->addWidget(new QLabel(line.label, content));
        auto *edit = new QLineEdit(form.text(line.key), content);
        edit->setObjectName(QStringLiteral("fiscalNatureza_") + line.key);
        edit->setPlaceholderText(line.label);
        // The key ties the field to its entry in the form's texts: save() writes back under it and
        // finds a refused field by it. Headings leave the loop earlier and get no entry.
        m_fields.insert(line.key, edit);
        column->addWidget(edit);
    }
    column->addSpacing(12);
    m_save = new QPushButton(NaturezaFormTextos::kSave, content);
    m_save->setObjectName(QStringLiteral("fiscalNaturezaSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    column->addWidget(m_save);
    column->addStretch();
}

QCoro::Task<> FiscalNaturezaFormPage::save() {
    if (m_saving) {
        co_return;
    }
    // Starting from the record keeps form.id, which is passed to saveNatureza() along with the
    // body.
    FiscalNaturezaForm form = FiscalNaturezaForm::fromNatureza(m_natureza);
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        form.texts.insert(it.key(), it.value()->text());
    }
    if (!form.canSave()) {
        co_return;
    }
    // The refused key must be one the constructor filed in m_fields, since value() gives a null
    // pointer for an unknown key and the field is used at once.
    if (const std::optional<QString> refused = form.refusedRate()) {
        // A mistyped rate is the user's to mend: nothing is sent.
        QLineEdit *field = m_fields.value(*refused);
        field->setFocus();
        field->selectAll();
        QuarvFeedback::showErrorSnack(this, field->placeholderText() + QStringLiteral(": ") + kFiscalRateInvalid);
        co_return;
    }
    // Set before the first co_await, so a second call made while the service is working stops at
    // the check on top. The early returns above come before this and leave the button usable.
    m_saving = true;
    m_save->setEnabled(false);
    m_save->setText(QStringLiteral("…"));
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto saving = fiscal.saveNatureza(form.body(), form.id);
    const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(saving));
    // The outer optional belongs to guarded(), the inner one to the service call. An empty outer
    // one ends here without touching a member; an empty inner one leaves the page open with its
    // texts and the button restored.
    if (!answer) {
        co_return;
    }
    m_saving = false;
    m_save->setEnabled(true);
    m_save->setText(NaturezaFormTextos::kSave);
    if (!*answer) {
        co_return;
    }
    const QJsonObject record = **answer;
    auto telling = showSaveSuccessDialog(this, NaturezaFormTextos::kSaved);
    const bool told = co_await guarded(this, std::move(telling));
    if (!told) {
        co_return;
    }
    // The signal goes out before the pop, while the page is still in place.
    Q_EMIT saved(record);
    FullPageRoute::pop(this, QVariant(record));
}

}  // namespace qv
