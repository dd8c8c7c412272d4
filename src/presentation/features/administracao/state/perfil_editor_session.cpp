/*
 * Holds the working copy behind one opening of the profile editor and turns it into a save
 * request. A session starts in open, which loads the profile's texts and codes and settles title
 * and read-only state; toggle and toggleGroup then change the code set, passing it through
 * PermissionCatalog::ensureProfileConsistency after each change. prepareSave checks the fields and
 * gives either a refusal text or a SaveRequest, which goes to send. The set of codes is the state
 * these steps share, and read-only sessions refuse both switching and saving.
 */
#include "presentation/features/administracao/state/perfil_editor_session.h"

#include "core/logging/logger.h"
#include "domain/permission_codes.h"

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using permission::kNavCaixa;
using permission::kCaixaAcessar;
const QLatin1StringView kCaixaConfirmar = permission::kCaixaConfirmarPagamento;
// Compared with group.id in toggleGroup, so it has to match the id the catalogue gives that card.
const QString kCaixaGroup = u"caixa"_s;

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

// The navigation code is tested on its own because it counts as a cash-desk code here whether or
// not caixaActionCodes lists it.
bool isCaixaCode(const QString &code) {
    return code == kNavCaixa || PermissionCatalog::caixaActionCodes().contains(code);
}

// Cash-desk codes go through the catalogue's own toggle, since switching one of them may affect
// others; any other code is a plain insert or remove. Callers run ensureProfileConsistency
// afterwards.
void switchCode(QSet<QString> &set, const QString &code, bool on) {
    if (isCaixaCode(code)) {
        PermissionCatalog::applyCaixaToggle(set, code, on);
    } else if (on) {
        set.insert(code);
    } else {
        set.remove(code);
    }
}

}  // namespace

PerfilEditorSession PerfilEditorSession::open(std::optional<PerfilResumo> perfil, const QStringList &permissoes) {
    PerfilEditorSession session;
    session.readOnly = perfil && isColetasCode(perfil->codigo);
    if (perfil) {
        session.codigo = perfil->codigo;
        session.nome = perfil->nome;
        session.descricao = perfil->descricao.value_or(QString());
        session.permissoes = QSet<QString>(permissoes.begin(), permissoes.end());
    }
    // Runs for a new profile too, so even an empty starting set passes through the catalogue's
    // rules before the editor shows it.
    PermissionCatalog::ensureProfileConsistency(session.permissoes);
    if (session.readOnly) {
        session.title = u"Perfil Coletas (somente leitura)"_s;
    } else if (!perfil) {
        session.title = u"Novo perfil"_s;
    } else {
        session.title = u"Editar perfil"_s;
    }
    // The move comes last because the read-only test, the fields and the title above still read
    // the parameter.
    session.perfil = std::move(perfil);
    return session;
}

// Trimmed and lower-cased before comparing, so " Coletas " matches as well.
bool PerfilEditorSession::isColetasCode(const QString &codigo) {
    return codigo.trimmed().toLower() == kColetasCode;
}

void PerfilEditorSession::toggle(const QString &code, bool on) {
    if (readOnly) {
        return;
    }
    switchCode(permissoes, code, on);
    PermissionCatalog::ensureProfileConsistency(permissoes);
    debugPrint(u"PerfisPermissoes: toggle "_s + code + u'=' + flag(on) + u' ' + kNavCaixa + u'=' +
               flag(permissoes.contains(kNavCaixa)) + u' ' + kCaixaAcessar + u'=' +
               flag(permissoes.contains(kCaixaAcessar)) + u" confirmar="_s +
               flag(permissoes.contains(kCaixaConfirmar)));
}

void PerfilEditorSession::toggleGroup(const PermissionScreenGroup &group, bool on) {
    if (readOnly) {
        return;
    }
    for (const PermissionDef &permission : group.permissions) {
        switchCode(permissoes, permission.code, on);
    }
    // Switching the cash-desk card off also removes the navigation code and the action codes
    // outright, so none stays behind because of the order in which the loop switched them.
    if (!on && group.id == kCaixaGroup) {
        permissoes.remove(kNavCaixa);
        permissoes.subtract(PermissionCatalog::caixaActionCodes());
    }
    PermissionCatalog::ensureProfileConsistency(permissoes);
    debugPrint(u"PerfisPermissoes: group "_s + group.id + u" selectAll="_s + flag(on) + u' ' + kNavCaixa + u'=' +
               flag(permissoes.contains(kNavCaixa)));
}

// Counts the card's entries found in the set, so the result runs from 0 to the size of
// group.permissions.
int PerfilEditorSession::markedIn(const PermissionScreenGroup &group) const {
    return static_cast<int>(std::count_if(group.permissions.begin(), group.permissions.end(),
                                          [this](const PermissionDef &p) { return permissoes.contains(p.code); }));
}

QStringList PerfilEditorSession::permissionList() const {
    QStringList out;
    for (const PermissionDef &def : PermissionCatalog::all()) {
        if (permissoes.contains(def.code)) {
            out.append(def.code);
        }
    }
    // Codes the catalogue doesn't know are kept, so saving a profile doesn't silently drop them.
    // They are sorted because a QSet has no stable order: with catalogue A, B, C and the set {x,
    // C, A} the result is A, C, x.
    QStringList unknown;
    for (const QString &code : permissoes) {
        if (!PermissionCatalog::byCode(code)) {
            unknown.append(code);
        }
    }
    unknown.sort();
    return out + unknown;
}

// The first failed check decides the text: a new profile with both name and code blank gets
// kNameRequired. Trimming works on the request's copies and leaves the typed fields alone, while
// the working set itself is made consistent.
PerfilEditorSession::Prepared PerfilEditorSession::prepareSave(bool refuseReservedCode) {
    if (readOnly) {
        return kReadOnlyRefused;
    }
    SaveRequest request;
    request.nome = nome.trimmed();
    if (request.nome.isEmpty()) {
        return kNameRequired;
    }
    PermissionCatalog::ensureProfileConsistency(permissoes);
    request.descricao = descricao.trimmed();
    request.permissoes = permissionList();
    if (isNew()) {
        // The code is normalised before the empty and reserved checks, so " Coletas" is compared
        // as "coletas". An update leaves request.codigo empty and is identified by its id.
        request.codigo = codigo.trimmed().toLower();
        if (request.codigo.isEmpty()) {
            return kCodeRequired;
        }
        if (refuseReservedCode && request.codigo == kColetasCode) {
            return kReservedCode;
        }
    } else {
        request.id = perfil->id;
    }
    return request;
}

// Static and with parameters taken by value: the coroutine frame keeps its own copies across the
// awaits, so the session may be dropped while the request is under way. Any exception becomes
// false, and the caller learns no more than that.
QCoro::Task<bool> PerfilEditorSession::send(PerfisDataSource dataSource, SaveRequest request) {
    try {
        if (request.id) {
            auto saving = dataSource.savePerfil(request.descricao, *request.id, request.nome, request.permissoes);
            co_await std::move(saving);
        } else {
            auto creating =
                dataSource.createPerfil(request.codigo, request.descricao, request.nome, request.permissoes);
            co_await std::move(creating);
        }
    } catch (...) {
        co_return false;
    }
    co_return true;
}

}  // namespace qv
