#pragma once

#include <QDate>
#include <QString>

namespace qv {

// The home dashboard's texts, in one place.
struct DashboardTexts {
    static inline const QString titulo = QStringLiteral("Dashboard");
    static inline const QString subtitulo = QStringLiteral("Resumo de compras e vendas — somente visualização");
    static inline const QString atualizar = QStringLiteral("Atualizar");
    static inline const QString tentarDeNovo = QStringLiteral("Tentar de novo");
    static inline const QString hoje = QStringLiteral("Hoje");
    static inline const QString mesAtual = QStringLiteral("Mês atual");
    static inline const QString atualizadoAs = QStringLiteral("Atualizado às ");
    static inline const QString compras = QStringLiteral("Compras");
    static inline const QString vendas = QStringLiteral("Vendas");
    static inline const QString maisComprado = QStringLiteral("Mais comprado");
    static inline const QString maiorGasto = QStringLiteral("Maior gasto");
    static inline const QString semCompras = QStringLiteral("Sem compras no período");
    static inline const QString semValor = QStringLiteral("—");
    static inline const QString falhaCarregar = QStringLiteral("Não foi possível carregar o dashboard.");
    static inline const QString semPermissao = QStringLiteral("Seu perfil não tem permissão para o Dashboard.");
    static inline const QString permissaoLinha1 = QStringLiteral("Dashboard disponível para Master e Gerente.");
    static inline const QString permissaoLinha2 = QStringLiteral(
        "Outros perfis precisam da permissão “Exibir menu Dashboard” em Administração → Perfis.");
    static inline const QString logFalha = QStringLiteral("Dashboard: falha ao carregar: ");
};

// An amount in centavos as "R$ 1.234,56".
QString dashboardDinheiroTexto(qint64 centavos);
// A weight as "1.234,5 kg": grouped thousands, up to two decimals.
QString dashboardPesoTexto(double kg);
// An order count as "2.000 pedidos".
QString dashboardPedidosTexto(qint64 pedidos);
// Today's subtitle, "dd/MM/yyyy".
QString dashboardDiaTexto(const QDate &dia);
// The month's subtitle, "dezembro 2026" (month name in lower case).
QString dashboardMesTexto(const QDate &dia);

}  // namespace qv
