// The history's date text and the detail's actions by rights.
#include "pinned_time_zone.h"

#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

TEST(RecuperadosHistoricoRules, DatesShowInLocalTimeAndUnreadableTextsAsReceived) {
    // The expected texts are local times, so the zone is pinned first; otherwise the results would
    // follow the machine's own setting.
    PinnedTimeZone saoPaulo;
    struct Case {
        std::optional<QString> texto;
        QString shown;
    };
    // São Paulo is three hours behind UTC here: 13:05Z shows as 10:05, and 13:05+02:00 is 11:05Z
    // and shows as 08:05. Month 13 cannot be read, so that text comes back unchanged, while empty
    // and missing texts give a dash.
    const Case cases[] = {
        {u"2025-03-04T13:05:00Z"_s, u"04/03/2025 10:05"_s},
        // Past midnight in UTC is still the day before here.
        {u"2025-03-05T01:30:59.123456Z"_s, u"04/03/2025 22:30"_s},
        {u"2025-03-04T13:05:00+02:00"_s, u"04/03/2025 08:05"_s},
        // Without a zone the time is already local.
        {u"2025-03-04 13:05:00"_s, u"04/03/2025 13:05"_s},
        {u"2025-03-04"_s, u"04/03/2025 00:00"_s},
        {u"ontem"_s, u"ontem"_s},
        {u"2025-13-40T10:00:00Z"_s, u"2025-13-40T10:00:00Z"_s},
        {QString(), u"—"_s},
        {std::nullopt, u"—"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(recuperadosFormatarData(c.texto), c.shown) << c.texto.value_or(u"(none)"_s).toStdString();
    }
}

TEST(RecuperadosHistoricoRules, TheDetailOffersWhatTheRightsAllow) {
    using A = RecuperadoVendaDetalheAcao;
    // Cancelling needs the first argument false and the second true. The third governs printing
    // and viewing together, and closing is offered in every combination below.
    EXPECT_EQ(recuperadosDetalheAcoes(false, true, true), (QList<A>{A::cancelar, A::imprimir, A::visualizar, A::fechar}));
    EXPECT_EQ(recuperadosDetalheAcoes(true, true, true), (QList<A>{A::imprimir, A::visualizar, A::fechar}));
    EXPECT_EQ(recuperadosDetalheAcoes(false, false, true), (QList<A>{A::imprimir, A::visualizar, A::fechar}));
    EXPECT_EQ(recuperadosDetalheAcoes(false, true, false), (QList<A>{A::cancelar, A::fechar}));
    EXPECT_EQ(recuperadosDetalheAcoes(false, false, false), (QList<A>{A::fechar}));
}
