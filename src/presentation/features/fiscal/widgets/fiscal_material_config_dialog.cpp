/*
 * Asks for a material's fiscal settings in a dialog and returns the edited form, or nothing if the
 * user does not save. The form is filled from the row, the widgets write each change straight into
 * it, and the coroutine reads it once the dialog has answered, without touching a widget again.
 */
#include "presentation/features/fiscal/widgets/fiscal_material_config_dialog.h"

#include "core/utils/json_values.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace MaterialConfigTextos = fiscal_materiais_texts;

QCoro::Task<std::optional<FiscalMaterialConfigForm>> askFiscalMaterialConfig(QWidget *context, QJsonObject row,
                                                                            QList<QJsonObject> naturezasAtivas) {
    // The dialog owns its widgets and deletes them when it closes: the values
    // are kept here as they are typed.
    auto form = std::make_shared<FiscalMaterialConfigForm>(FiscalMaterialConfigForm::fromRow(row));

    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("fiscalMaterialConfig"));
    auto *layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Ties one line edit to one form field through a member pointer. Each connection holds its own
    // share of the form, so the form outlives both the widgets and this function's locals. The
    // start text is set before connecting and so triggers no write.
    auto addField = [&](const QString &label, const QString &objectName, QString FiscalMaterialConfigForm::*member) {
        layout->addWidget(new QLabel(label, details));
        auto *edit = new QLineEdit((*form).*member, details);
        edit->setObjectName(objectName);
        QObject::connect(edit, &QLineEdit::textChanged, details,
                         [form, member](const QString &text) { (*form).*member = text; });
        layout->addWidget(edit);
    };
    addField(QStringLiteral("NCM"), QStringLiteral("fiscalMaterialNcm"), &FiscalMaterialConfigForm::ncm);
    addField(QStringLiteral("CFOP saida (override)"), QStringLiteral("fiscalMaterialCfop"),
             &FiscalMaterialConfigForm::cfopSaida);
    addField(QStringLiteral("CSOSN (override)"), QStringLiteral("fiscalMaterialCsosn"),
             &FiscalMaterialConfigForm::csosn);
    addField(QStringLiteral("Unidade fiscal"), QStringLiteral("fiscalMaterialUnidade"),
             &FiscalMaterialConfigForm::unidadeFiscal);

    layout->addWidget(new QLabel(MaterialConfigTextos::kNatureza, details));
    auto *natureza = new QComboBox(details);
    natureza->setObjectName(QStringLiteral("fiscalMaterialNatureza"));
    // Item 0 carries an invalid QVariant, which the handler below turns into an empty naturezaId.
    natureza->addItem(MaterialConfigTextos::kNenhum, QVariant());
    for (const QJsonObject &choice : naturezasAtivas) {
        const std::optional<qint64> id = jsonIdFromText(choice.value(QLatin1String("id")));
        // A choice without a readable id is left out, because the form could not store it.
        if (id) {
            natureza->addItem(jsonText(choice.value(QLatin1String("nome"))), QVariant::fromValue(*id));
        }
    }
    // A nature that is not among the choices (inactive) shows no choice and
    // goes back unchanged unless another is picked.
    natureza->setCurrentIndex(form->naturezaId ? natureza->findData(QVariant::fromValue(*form->naturezaId)) : 0);
    // Connected after the start index is set, so that filling the box never writes to the form.
    // With a stored id of 7 and choices 3 and 5, findData() gives -1, the box shows nothing and
    // the form still holds 7.
    QObject::connect(natureza, &QComboBox::currentIndexChanged, details, [form, natureza](int index) {
        if (index < 0) {
            return;
        }
        const QVariant value = natureza->itemData(index);
        form->naturezaId = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    });
    layout->addWidget(natureza);

    QuarvDialogOptions options;
    options.details = details;
    options.actions = QList<QuarvDialogAction>{{.label = MaterialConfigTextos::kCancel, .value = false},
                                               {.label = MaterialConfigTextos::kSave, .value = true, .primary = true}};
    auto asking = showQuarvDialog(context, fiscalMaterialDialogTitle(row), QuarvDialogType::info, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Closing without an answer and pressing cancel end alike: the caller gets nullopt and the
    // typed values are dropped.
    if (!answer || !answer->toBool()) {
        co_return std::nullopt;
    }
    // Returns a copy, since the widgets' connections may still share the form.
    co_return *form;
}

}  // namespace qv
