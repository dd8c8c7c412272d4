#pragma once

#include <QString>

namespace qv {

// Person (CPF, 11 digits) and company (CNPJ, 14 characters) numbers as text.
// The CNPJ may be alphanumeric: its 12 base characters are 0-9 or A-Z, its two
// check digits stay digits. Every function is pure, never throws, and reads a
// null text as the empty text.

// Upper case, only 0-9 and A-Z kept (accented letters are dropped, not folded).
QString normalizeCnpj(const QString &text);

// The stored form of a document field: empty for blank text and for the
// "not informed" markers; a text holding a letter keeps 0-9 and A-Z (at most
// 14 characters); otherwise its digits, at most 14.
QString normalizeCpfOrCnpj(const QString &text);

// 12 characters of 0-9 or A-Z followed by 2 digits (after normalizeCnpj).
bool isCnpjShape(const QString &text);

// The CNPJ shape with at least one letter among the first 12 characters.
bool isAlphanumericCnpj(const QString &text);

// A CNPJ (numeric or alphanumeric, masked or not) whose two check digits are
// right; one character repeated 14 times is never valid.
bool isValidCnpj(const QString &text);

// XX.XXX.XXX/XXXX-XX over the first 14 normalised characters, as far as they
// reach (a partial number gets the leading part of the mask).
QString formatCnpjMask(const QString &text);

// 11 digits as XXX.XXX.XXX-XX, the CNPJ shape as its mask, anything else trimmed.
QString formatCpfOrCnpjDisplay(const QString &text);

}  // namespace qv
