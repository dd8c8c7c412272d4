#pragma once

#include "presentation/features/coletas/state/coletas_abastecimento_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

class AppScope;
class ColetasRemoteDataSource;
class QuarvDialogPrimaryButton;

struct ColetasAbastecimentoTexts {
    static inline const QString kTitulo = QStringLiteral("Abastecimento");
    static inline const QString kDica =
        QStringLiteral("Preencha 2 de 3 (R$/litro, litros, total). Sem despesa no ERP.");
    static inline const QString kVeiculo = QStringLiteral("Veículo");
    static inline const QString kNaoInformado = QStringLiteral("Não informado");
    static inline const QString kPosto = QStringLiteral("Posto");
    static inline const QString kObservacoes = QStringLiteral("Observações");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kInformeLitrosOuTotal = QStringLiteral("Informe litros e/ou total.");
    static inline const QString kRegistrado = QStringLiteral("Abastecimento registrado (documental).");
    // %1: the field's label.
    static inline const QString kCampoInvalido =
        QStringLiteral("Valor inválido em \"%1\". Use só números, com vírgula nos decimais (ex.: 1234,56).");
};

// A driver's refuelling of a company vehicle ("/coletas/abastecimento"):
// price per litre, litres and total (any two give the third), the station
// and free notes, sent to the service as a documentary record (no expense in
// the ERP). It closes itself once the record is saved; a failed save keeps
// every field as typed.
class ColetasAbastecimentoScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMessageMs = 4000;

    explicit ColetasAbastecimentoScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasAbastecimentoScreen() override;

    QLineEdit *valorLitroField() const { return m_valorLitro; }
    QLineEdit *litrosField() const { return m_litros; }
    QLineEdit *totalField() const { return m_total; }
    QLineEdit *postoField() const { return m_posto; }
    QLineEdit *observacoesField() const { return m_observacoes; }
    // Hidden while the vehicles load.
    QComboBox *veiculoBox() const { return m_veiculo; }
    QuarvDialogPrimaryButton *salvarButton() const { return m_salvar; }
    bool isLoadingVeiculos() const { return m_loadingVeiculos; }
    bool isSaving() const { return m_saving; }
    std::optional<qint64> selectedVeiculo() const { return m_selectedVeiculo; }
    std::optional<QString> placa() const { return m_placa; }

private:
    QCoro::Task<> carregarVeiculos();
    QCoro::Task<> salvar();
    void recalcular(AbastecimentoCampo alterado);
    void escolherVeiculo(int index);
    void preencherVeiculos();
    void setSaving(bool saving);
    QLineEdit *campo(AbastecimentoCampo campo) const;
    void fechar();

    std::unique_ptr<ColetasRemoteDataSource> m_client;
    QList<QJsonObject> m_veiculos;
    std::optional<qint64> m_selectedVeiculo;
    std::optional<QString> m_placa;
    bool m_loadingVeiculos = true;
    bool m_saving = false;
    bool m_computing = false;

    QLabel *m_veiculoLabel = nullptr;
    QComboBox *m_veiculo = nullptr;
    QLineEdit *m_valorLitro = nullptr;
    QLineEdit *m_litros = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_posto = nullptr;
    QLineEdit *m_observacoes = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
};

}  // namespace qv
