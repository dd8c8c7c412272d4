#pragma once

#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_session.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// How the movements tab reads, labels and groups the period's movements and
// sessions, the rights of its card actions, and the rules of the manual
// movements and of the period. The type classes are those of
// caixa_balances.h (one reading of the types for the figures and the cards).

struct CaixaMovementTexts {
    static inline const QString kEmptyTimeline =
        QStringLiteral("Nenhuma movimentação, abertura ou fechamento encontrado no período.");
    static inline const QString kEmptyCompact = QStringLiteral("Nenhuma movimentação encontrada no período filtrado.");
    static inline const QString kUnavailable = QStringLiteral("Não foi possível carregar as movimentações.");
    static inline const QString kOpening = QStringLiteral("Abertura de caixa");
    static inline const QString kClosing = QStringLiteral("Fechamento de caixa");
    static inline const QString kBadgeReversed = QStringLiteral("ESTORNADO");
    static inline const QString kBadgeReversal = QStringLiteral("ESTORNO");
    static inline const QString kNoteTooltip = QStringLiteral("Observação");
    static inline const QString kReverseTooltip = QStringLiteral("Estornar movimentação");
    static inline const QString kReverseButton = QStringLiteral("Estornar");
    static inline const QString kNoteButton = QStringLiteral("Observação");

    static inline const QString kReverseCashRefused = QStringLiteral("Dinheiro exige caixa físico aberto para estornar.");
    static inline const QString kReverseRefused = QStringLiteral("Não é possível estornar esta movimentação.");
    static inline const QString kReverseTitle = QStringLiteral("Estornar movimentação");
    static inline const QString kReverseNotice = QStringLiteral(
        "O histórico será preservado e um lançamento compensatório será criado na sessão atual (ou fora de sessão, "
        "se for PIX/cartão/transferência). Se este for o único pagamento deste recebimento, crédito e permuta "
        "vinculados também serão estornados.");
    static inline const QString kReasonField = QStringLiteral("Motivo do estorno");
    static inline const QString kReasonRequired = QStringLiteral("Informe o motivo do estorno.");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kConfirmReverse = QStringLiteral("Confirmar estorno");
    static inline const QString kReversed = QStringLiteral("Estorno registrado com sucesso");
    static inline const QString kReverseFailed = QStringLiteral("Nao foi possivel estornar a movimentacao.");

    static inline const QString kNoteTitle = QStringLiteral("Observação do movimento");
    static inline const QString kNoteMessage = QStringLiteral("Inclua ou altere a observação desta entrada/saída manual.");
    static inline const QString kNoteField = QStringLiteral("Observação");
    static inline const QString kSave = QStringLiteral("Salvar");
    static inline const QString kNoteSaved = QStringLiteral("Observação atualizada");
    static inline const QString kNoteFailed = QStringLiteral("Não foi possível atualizar a observação.");

    static inline const QString kManualInactive = QStringLiteral("Caixa desativado nas configurações.");
    static inline const QString kManualNeedsSession =
        QStringLiteral("Abra o caixa físico para registrar movimentações em dinheiro.");
    static inline const QString kManualCashRefused = QStringLiteral("Dinheiro exige caixa físico aberto.");
    static inline const QString kManualEntryTitle = QStringLiteral("Registrar entrada");
    static inline const QString kManualExitTitle = QStringLiteral("Registrar saída");
    static inline const QString kManualAmount = QStringLiteral("Valor");
    static inline const QString kManualMethod = QStringLiteral("Forma de pagamento");
    static inline const QString kManualNote = QStringLiteral("Observação (opcional)");
    static inline const QString kManualSessionClosedHint =
        QStringLiteral("Caixa físico fechado: apenas PIX, cartão ou transferência.");
    static inline const QString kManualInvalidAmount = QStringLiteral("Valor inválido.");
    static inline const QString kManualAmountTooLarge =
        QStringLiteral("Valor acima do máximo permitido para uma movimentação manual (R$ 10.000.000,00).");
    static inline const QString kManualRegistered = QStringLiteral("Movimentação registrada com sucesso");
    static inline const QString kManualFailed = QStringLiteral("Nao foi possivel registrar a movimentacao.");
};

// -- readers ----------------------------------------------------------------

// The movement's identifier: a number truncated, or a text read as an
// integer; 0 when none.
qint64 caixaMovementId(const CashMovement &movement);
// The identifier the note editor sends: `id` only when it is a number.
qint64 caixaMovementNoteId(const CashMovement &movement);
bool caixaMovementIsCash(const CashMovement &movement);
bool caixaMovementIsEstornado(const CashMovement &movement);
bool caixaMovementIsEstornoLancamento(const CashMovement &movement);
bool caixaIsEntryOrExitType(const QString &type);

// -- labels and meta texts --------------------------------------------------

// "Saida Pix", "Estorno Credito Cliente", "Ajuste Caixa", "-" for none.
QString caixaFormatMovementType(const QString &type);

// Who is logged in, for showing an operator given by number.
struct CaixaOperatorContext {
    qint64 userId = 0;
    QString displayName;
};
QString caixaResolveMovementOperatorName(const QString &value, const CaixaOperatorContext &user);

// "Compra #12 • Maria • Obs: troco", empty when there is nothing to say.
QString caixaMovementDetailsLine(const CashMovement &movement);
// The reason given, else "Estorno de <label>" for a reversal entry, else none.
std::optional<QString> caixaMovementMotivoEstorno(const CashMovement &movement);
// "Operador: …" | details | "Motivo: …", as the wide timeline shows it.
QString caixaTimelineMovementSubtitle(const CashMovement &movement, const CaixaOperatorContext &user);
// "dd/MM/yyyy HH:mm | Operador: …", then the details and the reason on lines
// of their own, as the compact list shows it. `at` is the parsed date-time.
QString caixaCompactMovementSubtitle(const CashMovement &movement, const std::optional<QDateTime> &at,
                                     const CaixaOperatorContext &user);
// Cuts a meta text at line breaks and at " | ", trimmed, empty pieces dropped.
QStringList caixaSplitMovementMeta(const QString &meta);

// -- the timeline -------------------------------------------------------------

enum class CaixaTimelineKind { movimento, abertura, fechamento };

// One row of the wide timeline (a movement, or a session's opening or closing).
struct CaixaTimelineRow {
    CaixaTimelineKind kind = CaixaTimelineKind::movimento;
    QDateTime dateTime;  // local time
    QString title;
    QString subtitle;
    double value = 0;
    CashMovement movement;  // movement rows only
};

// The local date-time of a movement; none when unreadable.
std::optional<QDateTime> caixaMovementDateTime(const CashMovement &movement);

// A movement with its date-time read once, when the period was loaded.
struct CaixaLoadedMovement {
    CashMovement movement;
    std::optional<QDateTime> at;  // local time; none when unreadable
};
QList<CaixaLoadedMovement> caixaLoadMovements(const QList<CashMovement> &movements);

// The movements of an entry or exit type with a readable date and both rows
// of every session with readable times, newest first.
QList<CaixaTimelineRow> caixaBuildTimelineRows(const QList<CaixaLoadedMovement> &movements,
                                               const QList<CashSessionRecord> &sessions,
                                               const CaixaOperatorContext &user);
QList<CaixaTimelineRow> caixaBuildTimelineRows(const QList<CashMovement> &movements,
                                               const QList<CashSessionRecord> &sessions,
                                               const CaixaOperatorContext &user);

// "entrada", "saida", "estorno", "abertura", "fechamento" or "outro".
QString caixaCardTone(bool estornoLancamento, CaixaTimelineKind kind, const QString &title);

// What one card of the tab shows and offers.
struct CaixaMovementCard {
    CaixaTimelineKind kind = CaixaTimelineKind::movimento;
    QString title;
    QString badge;     // "ESTORNADO", "ESTORNO" or empty
    QString metaLine;  // the meta pieces joined with " · "
    double amount = 0;
    QString tone;
    bool canReverse = false;
    bool canEditNote = false;
    CashMovement movement;  // movement cards only
    // A card that only says something (an empty or unreadable period): its
    // title is the text.
    bool message = false;
};

// The one card of a period without cards: the empty texts of each layout, or
// the unavailable text when the movements could not be read.
CaixaMovementCard caixaMessageCard(bool compact, bool unavailable);

// The cards of the wide timeline.
QList<CaixaMovementCard> caixaTimelineCards(const QList<CaixaTimelineRow> &rows, bool hasOpenSession);
// The cards of the compact list: the entries and exits in the order loaded,
// those without a readable date included.
QList<CaixaMovementCard> caixaCompactCards(const QList<CaixaLoadedMovement> &movements, bool hasOpenSession,
                                           const CaixaOperatorContext &user);

// -- card actions -------------------------------------------------------------

bool caixaCanEstornarMovement(const CashMovement &movement, bool hasOpenSession);
bool caixaCanEditMovementObservacao(const CashMovement &movement);
// The text of a reversal the service refused, or answered without "ok".
QString caixaEstornoErrorMessage(const std::optional<QJsonObject> &answer);
// The same, from the answer's "error" code alone.
QString caixaEstornoErrorMessageForCode(const QJsonValue &errorCode);

// -- manual movements ---------------------------------------------------------

struct CaixaManualMethod {
    QString value;  // the key sent: "dinheiro", "pix", "cartao", "transferencia"
    QString label;
    bool operator==(const CaixaManualMethod &other) const = default;
};

bool caixaCanRegisterManualMovement(const CaixaScreenMode &mode);
bool caixaCanRegisterCashManualMovement(const CaixaScreenMode &mode);
QList<CaixaManualMethod> caixaManualMovementMethods(const CaixaScreenMode &mode);
// The most a manual cash movement may be, in centavos: R$ 10.000.000,00
// (kManualAmountTooLarge names it).
inline constexpr qint64 kCaixaManualMovementMaxCents = 1'000'000'000;
// The amount typed in "Valor", read the pt-BR way and kept to the centavo;
// none for a text that is no amount, one that rounds to 0 or less, or one
// above kCaixaManualMovementMaxCents.
std::optional<double> caixaManualMovementAmount(const QString &text);
// Why the typed amount is refused: kManualInvalidAmount, or
// kManualAmountTooLarge above the maximum; none when it is an amount.
std::optional<QString> caixaManualMovementAmountProblem(const QString &text);
// "Entrada (PIX)" or "Saída (Cartão)".
QString caixaManualMovementKindText(bool entry, const CaixaManualMethod &method);
// "entrada_pix", "saida_dinheiro", …
QString caixaManualMovementType(bool entry, const CaixaManualMethod &method);

// -- the period ---------------------------------------------------------------

struct CaixaPeriod {
    QDate first;
    QDate last;
    bool operator==(const CaixaPeriod &other) const = default;
};

// The last `days` days up to today.
CaixaPeriod caixaQuickPeriod(QDate today, int days);
// The period after picking its first (or last) day: the other end moves to
// the picked day when it would otherwise lie on the wrong side.
CaixaPeriod caixaPickedPeriod(CaixaPeriod current, bool firstDay, QDate picked);
// "01/03/2025 até 10/03/2025".
QString caixaPeriodLabel(const CaixaPeriod &period);

}  // namespace qv
