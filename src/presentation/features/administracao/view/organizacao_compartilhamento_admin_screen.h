#pragma once

#include "infrastructure/org/organizacao_catalogo_envio_remote_data_source.h"
#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"
#include "presentation/widgets/informacoes_compartilhadas_panel.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace qv {

// What the organisation screen shows; values of the service are its rows.
struct OrganizacaoCompartilhamentoAdminState {
    bool loading = true;
    std::optional<QString> error;
    bool administrador = false;
    QList<QJsonObject> unidades;
    QList<QJsonObject> compartilhamentos;
    QList<QJsonObject> enviosPendentes;
    QList<QJsonObject> enviosEnviados;
    // "Unidade destino (quem consulta)" and "Unidade origem (de onde vêm os dados)".
    std::optional<qint64> destino;
    std::optional<qint64> origem;
    // The last choices of the catalogue send dialog.
    bool incluiPrecoCompra = false;
    bool incluiPrecoVenda = false;
};

// The organisation tab of the administration: which categories of data each
// unit lets another consult (for an administrator of the organisation), the
// linking of a tenant as a branch, what other units share with this one, and
// the catalogue proposals between the head office and its branches.
class OrganizacaoCompartilhamentoAdminScreen : public QWidget {
    Q_OBJECT
public:
    explicit OrganizacaoCompartilhamentoAdminScreen(QWidget *parent = nullptr);

    const OrganizacaoCompartilhamentoAdminState &state() const { return m_state; }
    InformacoesCompartilhadasPanel *panel() const { return m_panel; }
    // Loads everything again (also run when the data of the unit change).
    void reload();

    static constexpr int kEnviosMostrados = 8;

    static inline const QString kVincularFilial = QStringLiteral("Vincular filial");
    static inline const QString kEnviarCatalogo = QStringLiteral("Enviar lista de materiais à Filial");
    static inline const QString kMesmaUnidade = QStringLiteral("Origem e destino devem ser unidades diferentes.");
    static inline const QString kNenhumaProposta = QStringLiteral("Nenhuma proposta de catálogo no momento.");

private:
    QCoro::Task<> carregar();
    QCoro::Task<> salvarCategoria(QString categoria, QString nivel);
    QCoro::Task<> vincularFilial();
    QCoro::Task<> enviarCatalogo();
    QCoro::Task<> abrirAceite(qint64 envioId);

    void render();
    QWidget *buildAdminSettings(QWidget *parent);
    QWidget *buildCategoria(const QString &categoria, QWidget *parent);
    QWidget *buildSecaoCatalogo(QWidget *parent);
    void placePanel(QVBoxLayout *layout);

    OrganizacaoCompartilhamentoRemoteDataSource m_sharing;
    OrganizacaoCatalogoEnvioRemoteDataSource m_shipments;
    OrganizacaoCompartilhamentoAdminState m_state;
    // Each load has its number; an older load's answer is dropped.
    int m_loadGeneration = 0;
    QScrollArea *m_scroll = nullptr;
    QPointer<InformacoesCompartilhadasPanel> m_panel;
};

}  // namespace qv
