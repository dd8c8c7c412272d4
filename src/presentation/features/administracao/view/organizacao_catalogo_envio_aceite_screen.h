#pragma once

#include "infrastructure/org/organizacao_catalogo_envio_remote_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QScrollArea;

namespace qv {

class QuarvDialogPrimaryButton;
class QuarvProgressRing;

// The destination unit's review of one catalogue proposal: per offered
// material it ignores it, only renames one of its own materials to the offered
// name, or creates it with a new code; then it accepts the decisions, or
// refuses the whole proposal. Nothing is written to the unit's catalogue before.
class OrganizacaoCatalogoEnvioAceiteScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kIgnorar = QStringLiteral("IGNORAR");
    static inline const QString kAtualizarNome = QStringLiteral("ATUALIZAR_NOME");
    static inline const QString kCriar = QStringLiteral("CRIAR");

    // The decision on one offered material, made from the service's preview
    // and changed by the user.
    struct ItemDecisao {
        qint64 origemMaterialId = 0;
        QString nome;
        QString codigoOrigem;
        QString acao = kCriar;
        std::optional<QString> conflito;
        QList<QJsonObject> candidatos;
        std::optional<qint64> materialLocalId;

        // None for an item without a readable origem_material_id (it is
        // neither shown nor sent).
        static std::optional<ItemDecisao> fromJson(const QJsonObject &item);
        // origem_material_id, acao and, only to rename, material_local_id.
        QJsonObject toJson() const;

        bool operator==(const ItemDecisao &other) const = default;
    };

    explicit OrganizacaoCatalogoEnvioAceiteScreen(qint64 envioId, QWidget *parent = nullptr);

    // Shows the screen as a page over the context's window; true once the
    // proposal was accepted or refused, false when it was left otherwise.
    static QCoro::Task<bool> open(QWidget *context, qint64 envioId);

    qint64 envioId() const { return m_envioId; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<ItemDecisao> &decisoes() const { return m_decisoes; }

    static inline const QString kRecusar = QStringLiteral("Recusar");
    static inline const QString kConfirmarDecisoes = QStringLiteral("Confirmar decisões");

private:
    QCoro::Task<> carregar();
    QCoro::Task<> aceitar();
    QCoro::Task<> recusar();

    void render();
    QWidget *buildItem(int index, QWidget *parent);
    void setBusy(bool busy);
    void close(bool result);

    qint64 m_envioId = 0;
    OrganizacaoCatalogoEnvioRemoteDataSource m_client;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_incluiPrecoCompra = false;
    bool m_incluiPrecoVenda = false;
    bool m_gravarPrecoCompra = false;
    bool m_gravarPrecoVenda = false;
    bool m_busy = false;
    QList<ItemDecisao> m_decisoes;

    QAbstractButton *m_recusar = nullptr;
    QScrollArea *m_body = nullptr;
    QuarvDialogPrimaryButton *m_confirmar = nullptr;
    QuarvProgressRing *m_confirmarRing = nullptr;
};

}  // namespace qv
