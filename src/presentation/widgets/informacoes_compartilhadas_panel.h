#pragma once

#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace qv {

// What other units share with the current one, each entry consulted on a tap,
// read-only. Loads once, when it is made; a panel belongs to one unit and view
// (its key), and another unit gets a new panel. Takes no space unless it is
// loading, failed or has something to show.
class InformacoesCompartilhadasPanel : public QWidget {
    Q_OBJECT
public:
    explicit InformacoesCompartilhadasPanel(QString panelKey, QWidget *parent = nullptr);

    // "org_info_share_" + the current unit's tenant id (0 without one) + "_" +
    // "true" or "false" for the consolidated view, from the context held in memory.
    static QString keyForCurrentContext();

    const QString &panelKey() const { return m_key; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<QJsonObject> &entries() const { return m_entries; }
    const std::optional<QString> &consultaText() const { return m_consulta; }

    static inline const QString kHeading = QStringLiteral("Informações compartilhadas");
    static inline const QString kSomenteLeitura = QStringLiteral("Somente leitura. Não altera estoque/local.");

private:
    QCoro::Task<> carregar();
    QCoro::Task<> abrirConsulta(QJsonObject entry);
    void render();

    QString m_key;
    OrganizacaoCompartilhamentoRemoteDataSource m_client;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QJsonObject> m_entries;
    QList<QJsonObject> m_unidades;
    std::optional<QString> m_consulta;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace qv
