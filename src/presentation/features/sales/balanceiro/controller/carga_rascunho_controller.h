#pragma once

// The load tab's draft on the service, without widgets: the tab's state,
// loading the packaging and the materials, this computer's identity, creating
// the draft group, writing its header, restoring it after a restart, reading
// its operation photos, discarding it and clearing the tab afterwards.
//
// One load has one draft group: while a creation is under way every header
// write and line that asks for the group joins it instead of creating another.
// Header writes go one at a time; a write asked for while another is on its
// way waits, and only the newest waiting body is kept, so an older header
// never lands last on the service.
//
// Every step after a wait first checks that the controller (a child of the
// tab) still lives and otherwise stops without touching anything. A reset of
// the load (registration, discard) drops the answers of requests that were
// started for the load before it.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/balanceiro/state/entrada_saida_carga_state.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class SalesController;
class SharedRun;
class SuppliesController;

// This computer as a draft knows it.
struct CargaDispositivo {
    QString id;
    QString nome;  // empty when the host name cannot be read

    // {"dispositivo_id": id} and, when the name is not empty, "dispositivo_nome".
    QJsonObject mapa() const;
};

class CargaRascunhoController : public QObject {
    Q_OBJECT
public:
    // What the controller uses around it; unset members take the running
    // application's (machine id source, host name, logged-in user, supplies).
    struct Dependencias {
        SalesLocalDataSource client;
        SalesController *vendas = nullptr;
        std::function<QCoro::Task<QString>()> machineId;
        std::function<QString()> nomeComputador;
        std::function<QString()> usuarioLogin;
        std::function<QCoro::Task<QList<QJsonObject>>()> carregarEmbalagens;
        std::function<QDateTime()> agora;
        // Loads one restored line's photos (the tab's line photo loader);
        // unset: restored lines come without photos until opened.
        std::function<QCoro::Task<>(QString key)> carregarFotosLinha;
    };

    explicit CargaRascunhoController(Dependencias deps, QObject *parent = nullptr);
    ~CargaRascunhoController() override;

    // ----- state -----

    const EntradaSaidaCargaState &state() const { return m_state; }
    // The one way to change the state: edit runs on a copy and changed()
    // follows when the copy differs.
    void updateState(const std::function<void(EntradaSaidaCargaState &)> &edit);
    SalesLocalDataSource client() const { return m_deps.client; }
    // The line with that key, to fill its photos in place (then
    // notificarAlteracao); nullptr once it is gone.
    ItemCargaRascunho *linhaPorChave(const QString &key);
    void notificarAlteracao() { Q_EMIT changed(); }
    void setCarregarFotosLinha(std::function<QCoro::Task<>(QString key)> loader) {
        m_deps.carregarFotosLinha = std::move(loader);
    }
    // The login sent with the draft's writes ("unknown" without a user).
    QString usuarioLogin() const;
    QDateTime agora() const;

    // ----- loading -----

    // Packaging, materials, then the draft restored. A failure ends in the
    // error state with the failure's text.
    QCoro::Task<> carregar();

    // ----- device identity -----

    // The cached identity, resolving what is missing (machine id, host name).
    QCoro::Task<CargaDispositivo> identidadeDispositivo();
    // A copy of body with the cached identity added.
    QJsonObject payloadDispositivo(const QJsonObject &body) const { return cargaPayloadDispositivo(m_state, body); }

    // ----- the draft group -----

    // The group id, creating the draft when there is none (a creation under
    // way is joined); none when the service gave no id. A failed creation
    // reaches the caller.
    QCoro::Task<std::optional<QString>> garantirGrupoRascunho();
    // Writes the header to the draft (creating it when needed); see the file
    // comment for the order of writes. A failed update shows its text through
    // mensagem(); a failed creation goes to the application's error reporter.
    QCoro::Task<> persistirCabecalhoRascunho();
    // Whether a header write is on its way or waiting.
    bool escrevendoCabecalho() const { return m_escrevendoCabecalho; }

    // The records of the current group as the service has them now (drafts
    // included); empty without a group or on failure. Used after an answer
    // that was lost, to learn what the service stored.
    QCoro::Task<QList<QJsonObject>> releGrupoRascunho();

    // Restores this computer's draft, or sets the notice about another
    // computer's. The last step of carregar().
    QCoro::Task<> restaurarRascunhoSeHouver();

    // Reloads the operation photo list of the group (bytes already downloaded
    // kept) and downloads the missing photos one after the other.
    QCoro::Task<> carregarImagensOperacao(QString grupoId);

    // Discards the draft on the service (when there is one) and clears the
    // tab. A refusal with a message throws and leaves everything as it was;
    // a negative answer (also a failed connection) clears the tab all the same.
    QCoro::Task<> descartarRascunho();
    // Clears the tab for the next load after a registration (the direction
    // stays).
    void limparAposRegistro();

Q_SIGNALS:
    void changed();
    // A text for the window's message bar.
    void mensagem(const QString &text);
    // The header writes in flight have all ended.
    void cabecalhoGravado();

private:
    QCoro::Task<> criarGrupo(int geracao);
    QCoro::Task<> escreverCabecalhos();
    void limpar(bool manterSentido);

    Dependencias m_deps;
    EntradaSaidaCargaState m_state;
    SharedRun *m_criacao = nullptr;
    // Bumped by every reset of the load; answers of an older load are dropped.
    int m_geracao = 0;
    bool m_escrevendoCabecalho = false;
    // A header write was asked for after the one on its way began.
    bool m_cabecalhoPendente = false;
    // A discard is under way: header writes wait for its outcome.
    bool m_descartando = false;
};

}  // namespace qv
