#pragma once

// Finding a payee's saved PIX key or bank account among the tenant's saved
// payment data: the search forms of a text, the matching of a row, the
// identity and merging of the service's two answers, and the rows that carry
// both a key and a complete account. Each row is prepared (normalised) once,
// when it arrives; typing only filters the prepared rows.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qv {

enum class SavedPixSearchMode { bank, pix, general };

SavedPixSearchMode savedPixSearchModeFromText(const QString &mode);
// "banco", "pix" or none (general).
std::optional<QString> savedPixSearchPaymentType(SavedPixSearchMode mode);

struct SavedPixSearchTexts {
    QString title;
    QString searchLabel;
    QString searchHint;
    bool registerButtonUnderSearch = false;
    QString emptyListButton;
};
SavedPixSearchTexts savedPixSearchTexts(SavedPixSearchMode mode);

// Lower case, Portuguese accents folded, runs of blanks made one, trimmed.
QString normalizeSearchText(const QString &text);
// normalizeSearchText keeping only a-z and 0-9.
QString normalizeSearchCompact(const QString &text);

// A saved row with its search forms worked out.
struct SavedPixRow {
    QJsonObject map;
    std::optional<PixInfo> record;  // pixInfoFromSavedMap
    QString displayName;
    // name, key, document, phone, bank name, agency, account
    std::array<QString, 7> texts;
    std::array<QString, 7> compacts;
    // key, document, phone, agency, account
    std::array<QString, 5> digits;
};
SavedPixRow prepareSavedPixRow(const QJsonObject &map);

bool savedRowMatchesQuery(const SavedPixRow &row, const QString &query);
bool pixSavedRowMatchesQuery(const QJsonObject &row, const QString &query);
bool savedRowFitsMode(const SavedPixRow &row, SavedPixSearchMode mode);
// The rows, in order, that give a record, fit the mode and match the query.
QList<SavedPixRow> filterSavedPixRows(const QList<SavedPixRow> &rows, SavedPixSearchMode mode, const QString &query);

// "id:<id>" or "f:" and the row's name, document, key, bank, agency and account.
QString savedRowIdentity(const QJsonObject &row);
// One row per identity: the first list in order (a later equal row replacing
// the earlier in its place), then the second list's new identities.
QList<QJsonObject> mergeSavedRows(const QList<QJsonObject> &first, const QList<QJsonObject> &second);

bool savedRowHasPixAndBank(const QJsonObject &row);
std::optional<PixInfo> savedRowCombinedPaymentSummary(const QJsonObject &row);

// The title and subtitle a listed row shows.
QString savedRowTitle(const SavedPixRow &row);
QString savedRowSubtitle(const SavedPixRow &row);

}  // namespace qv
