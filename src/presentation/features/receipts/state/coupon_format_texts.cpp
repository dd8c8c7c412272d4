/*
 * Holds the Portuguese names and descriptions of the receipt formats and templates, plus the fixed
 * lists of both. The functions keep no state beyond two constant lists, and only the template
 * description depends on a second choice, whether the paper is a roll.
 */
#include "presentation/features/receipts/state/coupon_format_texts.h"

namespace qv {

using namespace Qt::StringLiterals;

QString couponFormatLabel(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return u"A4 (210 mm)"_s;
    case CouponFormat::mm80:
        return u"Bobina 80 mm"_s;
    case CouponFormat::mm58:
        return u"Bobina 58 mm"_s;
    }
    // The switch has no default, so a compiler can warn when a new format lacks a text. A value
    // outside the enumerators gives a null string.
    return {};
}

QString couponFormatDescription(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return u"Ideal para impressoras comuns com papel A4."_s;
    case CouponFormat::mm80:
        return u"Recomendado para impressoras térmicas 80 mm."_s;
    case CouponFormat::mm58:
        return u"Compatível com impressoras térmicas 58 mm."_s;
    }
    return {};
}

const QList<CouponFormat> &allCouponFormats() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<CouponFormat> formats{CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
    return formats;
}

QString couponTemplateLabel(CouponTemplateVariant variant) {
    switch (variant) {
    case CouponTemplateVariant::standard:
        return u"Padrão"_s;
    case CouponTemplateVariant::tabular:
        return u"Tabela"_s;
    case CouponTemplateVariant::compact:
        return u"Compacto"_s;
    }
    return {};
}

QString couponTemplateDescription(CouponTemplateVariant variant, CouponFormat format) {
    // Only roll or sheet matters here: mm80 and mm58 share one description per template.
    const bool roll = isRollFormat(format);
    switch (variant) {
    case CouponTemplateVariant::standard:
        return roll ? u"Layout padrão com blocos para itens e destaque nos totais."_s
                    : u"Layout equilibrado com blocos e espaço para assinatura."_s;
    case CouponTemplateVariant::tabular:
        return roll ? u"Tabela compacta com colunas alinhadas para bobinas térmicas."_s
                    : u"Tabela detalhada com colunas completas de quantidade e valores."_s;
    case CouponTemplateVariant::compact:
        return roll ? u"Modelo enxuto ideal para impressões rápidas em bobina."_s
                    : u"Versão enxuta que ocupa menor área na folha."_s;
    }
    return {};
}

const QList<CouponTemplateVariant> &allCouponTemplates() {
    static const QList<CouponTemplateVariant> variants{CouponTemplateVariant::standard, CouponTemplateVariant::tabular,
                                                       CouponTemplateVariant::compact};
    return variants;
}

// A new roll width has to be added here too, or it would get the A4 descriptions.
bool isRollFormat(CouponFormat format) { return format == CouponFormat::mm80 || format == CouponFormat::mm58; }

}  // namespace qv
