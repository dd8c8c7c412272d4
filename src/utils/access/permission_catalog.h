#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// One permission code of the catalogue.
struct PermissionDef {
    QString code;   // dotted lower-case, unique
    QString group;  // the first segment of the code
    QString label;  // short title beside the check box
    std::optional<QString> description;

    bool operator==(const PermissionDef &other) const = default;
};

// One card of the profiles editor: the codes of one screen.
struct PermissionScreenGroup {
    QString id;
    QString title;
    QString subtitle;
    // Name of a Material icon ("menu", "shopping_cart_outlined", ...); the
    // editor maps it to what it draws.
    QString icon;
    QList<PermissionDef> permissions;

    bool operator==(const PermissionScreenGroup &other) const = default;
};

// Default codes of one role word, used when a login answer carries no list.
struct PermissionRoleDefaults {
    QString role;
    QStringList codes;
};

// The fixed vocabulary of rights shared with the service: every code with its
// group and texts, the codes arranged by screen, the defaults per role word and
// the coupling rules that keep a profile's set consistent. Pure data and pure
// functions.
class PermissionCatalog {
public:
    // Every definition, in catalogue order.
    static const QList<PermissionDef> &all();
    // The codes in catalogue order (a new list on each call).
    static QStringList allCodes();
    // The definition whose code equals the text exactly (case matters).
    static std::optional<PermissionDef> byCode(const QString &code);
    // The group words in catalogue order.
    static QStringList groups();

    // The cards of the profiles editor, built anew on each call.
    static QList<PermissionScreenGroup> screenGroups();

    // The defaults table, in its order ("gerente", "usuario", "balanceiro", "coletas").
    static const QList<PermissionRoleDefaults> &roleDefaults();
    // The default codes of a role word (any case, blanks around ignored).
    static QStringList permissionsForPrivilege(const std::optional<QString> &privilege);

    // The cash-desk action codes (permission::kCaixaConfirmarPagamento is not one of them).
    static const QSet<QString> &caixaActionCodes();

    // Rules applied to a profile's set whenever it changes (in place).
    static void ensureCaixaConsistency(QSet<QString> &set);
    static void ensureLojaConsistency(QSet<QString> &set);
    static void ensureProfileConsistency(QSet<QString> &set);
    // Switches one code with the coupling between the cash-desk menu and its actions.
    static void applyCaixaToggle(QSet<QString> &set, const QString &code, bool on);

private:
    // Definitions of the codes, in the given order; unknown codes are dropped.
    static QList<PermissionDef> codes(const QStringList &codes);
    static bool holdsCaixaAction(const QSet<QString> &set);
};

}  // namespace qv
