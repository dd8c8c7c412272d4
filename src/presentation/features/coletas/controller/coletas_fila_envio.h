#pragma once

// Sends the collections kept on this computer to the service, one pass at a
// time for the whole program, in queuing order. A collection goes as one:
// its creation under its run's key (Idempotency-Key), each line, each photo,
// then the status "REGISTRADA"; each step is recorded in its entries first,
// so a later pass resumes where one stopped and never creates it again; a
// resumed pass reads the collection back first, so a line or photo the
// service took while its answer was lost is not sent again (photos matched by
// path). Its entries leave the queue only after the last step.
//
// No answer, or a 5xx, ends the pass: what is left is "not sent yet". A 4xx
// keeps the collection with the service's reason, and the pass goes on with
// the next; such a collection is tried again only by a pass the user asked
// for. Collections of another tenant are never sent under the one logged in;
// collections that name no tenant (entries of the old form, without key or
// tenant, and entries kept with an empty tenant) are counted for every tenant
// and wait until the user picks them for the one logged in (adotar).
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/state/coletas_fila_rules.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

class ColetasFilaEnvio : public QObject, public std::enable_shared_from_this<ColetasFilaEnvio> {
    Q_OBJECT
public:
    explicit ColetasFilaEnvio(ColetasServices services);
    static std::shared_ptr<ColetasFilaEnvio> createDefault(AppScope &scope);

    // How a pass ended.
    enum class Fim { ocupado, nada, enviado, semResposta, falhaLocal };

    // One pass over the queue. `pedido`: the user asked ("Enviar agora"), so
    // refused collections are tried again. Returns at once (ocupado) while
    // another pass runs; nada when nothing was there to send.
    QCoro::Task<Fim> enviar(bool pedido);
    bool enviando() const { return m_enviando; }
    // The text of the last pass that ended without an answer (the service's
    // own text when a 5xx came with one) or with a local failure; empty after
    // a pass that reached its end.
    const QString &ultimaFalha() const { return m_ultimaFalha; }

    // The collections waiting that this tenant may send (its own and those
    // that name no tenant), in queuing order. Reads the queue anew.
    static QList<ColetasColetaNaFila> aguardando(const std::optional<QString> &codigoCliente);
    // Adopts for the tenant logged in the collections waiting for a choice
    // (coletasAguardaEscolha) whose marca the user picked: an old one gets
    // a key of its own, and each the tenant, when the login knows one (none
    // is never written: the collection then keeps naming none). The others
    // are left as they are. Returns how many changed. Throws StateError when
    // the store refuses the write.
    static int adotar(const std::optional<QString> &codigoCliente, const QStringList &marcas);

    // A wizard run still writing under this key: its entries wait until it
    // ends (its finish record may still come).
    void reservar(const QString &chave) { m_reservadas.insert(chave); }
    void liberar(const QString &chave) { m_reservadas.remove(chave); }

Q_SIGNALS:
    // A pass started or ended, or a collection changed.
    void mudou();

private:
    enum class Resultado { enviada, recusada, semResposta, falhaLocal };
    QCoro::Task<Resultado> enviarColeta(ColetasColetaNaFila coleta, std::shared_ptr<ColetasRemoteDataSource> api);

    ColetasServices m_services;
    bool m_enviando = false;
    QString m_ultimaFalha;
    QString m_textoSemResposta;
    QSet<QString> m_reservadas;
};

}  // namespace qv
