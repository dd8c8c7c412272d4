#pragma once

#include "presentation/features/coletas/state/coletas_checklist_rules.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace qv {

class AppScope;
class ColetasRemoteDataSource;
class QuarvDialogPrimaryButton;

struct ColetasChecklistTexts {
    static inline const QString kTitulo = QStringLiteral("Checklist pré-viagem");
    static inline const QString kObrigatorios = QStringLiteral("Obrigatórios *");
    static inline const QString kOpcionais = QStringLiteral("Opcionais (big bags, paletes, cintas…)");
    static inline const QString kObservacoes = QStringLiteral("Observações");
    static inline const QString kConfirmar = QStringLiteral("Confirmar checklist");
    static inline const QString kMarqueObrigatorios =
        QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento).");
    static inline const QString kSalvo = QStringLiteral("Checklist salvo.");
};

// The driver's pre-trip checklist on its own ("/coletas/checklist"): six
// mandatory checks of the driver and the truck, four optional items of load
// equipment and notes, sent to the service. Every check starts unticked and
// nothing is kept on this computer; a failed save keeps the ticks and notes.
class ColetasChecklistScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMessageMs = 4000;

    explicit ColetasChecklistScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasChecklistScreen() override;

    QCheckBox *checkBox(const QString &chave) const { return m_boxes.value(chave); }
    QLineEdit *observacoesField() const { return m_observacoes; }
    QuarvDialogPrimaryButton *confirmarButton() const { return m_confirmar; }
    const ChecklistMarcas &marcas() const { return m_marcas; }
    bool isSaving() const { return m_saving; }

private:
    QCoro::Task<> salvar();
    void setSaving(bool saving);

    std::unique_ptr<ColetasRemoteDataSource> m_client;
    ChecklistMarcas m_marcas;
    bool m_saving = false;
    QMap<QString, QCheckBox *> m_boxes;
    QLineEdit *m_observacoes = nullptr;
    QuarvDialogPrimaryButton *m_confirmar = nullptr;
};

}  // namespace qv
