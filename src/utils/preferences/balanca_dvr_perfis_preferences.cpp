/*
 * Keeps the list of named DVR profiles in one state object of the root scope and mirrors it as a
 * JSON array under one key. Saving and removing first make sure the stored list is loaded, then
 * change a copy and hand it to one function that writes the store, replaces the list and notifies.
 * The lookups and the validation use the list in memory as it stands, so they find no stored
 * profile until ensureLoaded has run.
 */
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {
namespace {

struct PerfisDvrState {
    QList<BalancaDvrPerfil> perfis;
    bool loaded = false;
    Notifier<QList<BalancaDvrPerfil>> notifier;
};

PerfisDvrState &perfisDvrState() { return AppScope::root().get<PerfisDvrState>(); }

// Looser than validarPerfil: a stored record whose two channels are equal, or whose name is
// repeated, still loads.
bool perfilDvrUtilizavel(const BalancaDvrPerfil &perfil) {
    return !perfil.nome.trimmed().isEmpty() && perfil.canal1 >= 1 && perfil.canal2 >= 1;
}

// Text that does not parse gives an empty list, while valid JSON that is not an array, such as {},
// returns the list passed in. Inside an array, unusable elements are dropped one by one. Nothing
// is written back here, so a dropped record stays in the store until the next save or removal
// rewrites the list.
QList<BalancaDvrPerfil> lerPerfisDvr(QList<BalancaDvrPerfil> atual) {
    const QString raw =
        KeyValuePreferences::instance().getString(BalancaDvrPerfisPreferences::kPerfisKey).value_or(QStringLiteral("[]"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        return {};
    }
    if (!document.isArray()) {
        return atual;
    }
    QList<BalancaDvrPerfil> lista;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject()) {
            continue;
        }
        BalancaDvrPerfil perfil = BalancaDvrPerfil::fromJson(element.toObject());
        if (perfilDvrUtilizavel(perfil)) {
            lista.append(std::move(perfil));
        }
    }
    return lista;
}

// The store is written first: if that throws, the list in memory and the subscribers keep the
// previous value.
void persistirPerfisDvr(QList<BalancaDvrPerfil> lista) {
    QJsonArray array;
    for (const BalancaDvrPerfil &perfil : lista) {
        array.append(perfil.toJson());
    }
    KeyValuePreferences::instance().setString(BalancaDvrPerfisPreferences::kPerfisKey,
                                              QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    PerfisDvrState &state = perfisDvrState();
    // Copied, because the next line moves lista into the notifier.
    state.perfis = lista;
    state.notifier.setState(std::move(lista));
}

// The id is trimmed here because buscarPorId compares it exactly with a trimmed argument.
BalancaDvrPerfil novoPerfilDvr(const QString &id, const QString &nome, int canal1, int canal2) {
    BalancaDvrPerfil perfil;
    perfil.id = id.trimmed().isEmpty() ? crypto::uuidV4() : id.trimmed();
    perfil.nome = nome.trimmed();
    perfil.canal1 = canal1;
    perfil.canal2 = canal2;
    return perfil;
}

}  // namespace

QCoro::Task<> BalancaDvrPerfisPreferences::ensureLoaded() {
    PerfisDvrState &state = perfisDvrState();
    if (state.loaded) {
        co_return;
    }
    try {
        state.perfis = lerPerfisDvr(state.perfis);
    } catch (...) {
        // A read that throws is logged and ends as an empty list. The steps below still run, and
        // the coroutine that awaits this does not see the exception.
        state.perfis.clear();
        debugPrint(QStringLiteral("BalancaDvrPerfisPreferences.ensureLoaded: ") +
                   describeException(std::current_exception()));
    }
    state.notifier.setState(state.perfis);
    state.loaded = true;
}

bool BalancaDvrPerfisPreferences::isLoaded() { return perfisDvrState().loaded; }

QList<BalancaDvrPerfil> BalancaDvrPerfisPreferences::perfis() { return perfisDvrState().perfis; }

std::optional<BalancaDvrPerfil> BalancaDvrPerfisPreferences::buscarPorId(const QString &id) {
    const QString wanted = id.trimmed();
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    for (const BalancaDvrPerfil &perfil : perfisDvrState().perfis) {
        if (perfil.id == wanted) {
            return perfil;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> BalancaDvrPerfisPreferences::validarPerfil(BalancaDvrPerfil perfil,
                                                                               std::optional<QString> idIgnorado) {
    if (perfil.nome.trimmed().isEmpty()) {
        co_return QStringLiteral("Informe o nome do perfil.");
    }
    if (perfil.canal1 < 1 || perfil.canal2 < 1) {
        co_return QStringLiteral("Selecione os dois canais do DVR.");
    }
    if (perfil.canal1 == perfil.canal2) {
        co_return QStringLiteral("Os dois canais do perfil devem ser diferentes.");
    }
    // Only a channel chosen in the settings is compared. A panel camera that is disabled or
    // follows the active DVR gives none here, and the test is passed over. With panel channel 3
    // stored, a profile on 3 and 5 is refused.
    const std::optional<int> painel = co_await BalancaDvrCanaisPreferences::carregarCanalPainel();
    if (painel && (*painel == perfil.canal1 || *painel == perfil.canal2)) {
        co_return QStringLiteral("O canal painel da balanca (") + QString::number(*painel) +
            QStringLiteral(") nao pode ser usado nos perfis DVR. O canal plataforma pode.");
    }
    // Names are compared trimmed and in lower case, so "Doca 1 " clashes with "doca 1".
    const QString nome = perfil.nome.trimmed().toLower();
    for (const BalancaDvrPerfil &outro : perfisDvrState().perfis) {
        if (idIgnorado && outro.id == *idIgnorado) {
            continue;
        }
        if (outro.nome.trimmed().toLower() == nome) {
            co_return QStringLiteral("Ja existe um perfil com este nome.");
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BalancaDvrPerfisPreferences::salvarPerfil(QString id, QString nome, int canal1,
                                                                              int canal2) {
    co_await ensureLoaded();
    // Plain statements: GCC 12 destroys the temporaries of a conditional
    // expression twice inside a coroutine.
    const BalancaDvrPerfil perfil = novoPerfilDvr(id, nome, canal1, canal2);
    // Stays unset for a new profile, so its name is tested against the whole list.
    std::optional<QString> idIgnorado;
    if (!id.trimmed().isEmpty()) {
        idIgnorado = id.trimmed();
    }
    const std::optional<QString> mensagem = co_await validarPerfil(perfil, idIgnorado);
    if (mensagem) {
        co_return mensagem;
    }
    // Copied after the last co_await, so that changes made to the list during the validation are
    // kept.
    QList<BalancaDvrPerfil> lista = perfisDvrState().perfis;
    bool substituido = false;
    for (BalancaDvrPerfil &existente : lista) {
        if (existente.id == perfil.id) {
            existente = perfil;
            substituido = true;
            break;
        }
    }
    // An id that is not blank but matches no profile also ends here: the profile is added under
    // that id.
    if (!substituido) {
        lista.append(perfil);
    }
    persistirPerfisDvr(std::move(lista));
    co_return std::nullopt;
}

// The id is compared exactly, without trimming. One that matches nothing still rewrites the store
// and publishes the unchanged list.
QCoro::Task<> BalancaDvrPerfisPreferences::removerPerfil(QString id) {
    co_await ensureLoaded();
    QList<BalancaDvrPerfil> lista = perfisDvrState().perfis;
    lista.removeIf([&id](const BalancaDvrPerfil &perfil) { return perfil.id == id; });
    persistirPerfisDvr(std::move(lista));
}

Notifier<QList<BalancaDvrPerfil>> &BalancaDvrPerfisPreferences::perfisNotifier() { return perfisDvrState().notifier; }

}  // namespace qv
