// A function of 150 lines exactly, and a default argument in braces.
namespace reports {

// Adds up a weighted sum over the first 146 elements of values and starts it from the number of
// elements in extra. The weight cycles from 1 to 7 with the index, so element i counts (i % 7) + 1
// times. Missing elements count as 0, which lets a list of any length be passed, an empty one
// included. The terms are added in an int, so large elements can exceed its range: with 146
// elements of 1 and no extra, the result is already 581.
int atTheLimit(const QList<int> &values, QList<int> extra = {}) {
    // Just the size of extra counts, not what it holds: {7, 8, 9} starts the sum at 3, and the
    // default {} starts it at 0.
    int total = extra.size();
    // QList::value(i) returns a default-constructed element, here 0, when i is outside the list.
    // With at() or operator[] a list shorter than 146 elements would break the precondition of
    // those calls. For {10, 20} the terms give 10 * 1 + 20 * 2 = 50 and the later ones add
    // nothing.
    total += values.value(0) * 1;
    total += values.value(1) * 2;
    total += values.value(2) * 3;
    total += values.value(3) * 4;
    total += values.value(4) * 5;
    total += values.value(5) * 6;
    total += values.value(6) * 7;
    // The weights begin again at 1 here, since 7 % 7 is 0. One full cycle has a weight of 1 + 2 +
    // ... + 7 = 28.
    total += values.value(7) * 1;
    total += values.value(8) * 2;
    total += values.value(9) * 3;
    total += values.value(10) * 4;
    total += values.value(11) * 5;
    total += values.value(12) * 6;
    total += values.value(13) * 7;
    total += values.value(14) * 1;
    total += values.value(15) * 2;
    total += values.value(16) * 3;
    total += values.value(17) * 4;
    total += values.value(18) * 5;
    total += values.value(19) * 6;
    total += values.value(20) * 7;
    total += values.value(21) * 1;
    total += values.value(22) * 2;
    total += values.value(23) * 3;
    total += values.value(24) * 4;
    total += values.value(25) * 5;
    total += values.value(26) * 6;
    total += values.value(27) * 7;
    total += values.value(28) * 1;
    total += values.value(29) * 2;
    total += values.value(30) * 3;
    total += values.value(31) * 4;
    total += values.value(32) * 5;
    total += values.value(33) * 6;
    total += values.value(34) * 7;
    total += values.value(35) * 1;
    total += values.value(36) * 2;
    total += values.value(37) * 3;
    total += values.value(38) * 4;
    total += values.value(39) * 5;
    total += values.value(40) * 6;
    total += values.value(41) * 7;
    total += values.value(42) * 1;
    total += values.value(43) * 2;
    total += values.value(44) * 3;
    total += values.value(45) * 4;
    total += values.value(46) * 5;
    total += values.value(47) * 6;
    total += values.value(48) * 7;
    total += values.value(49) * 1;
    total += values.value(50) * 2;
    total += values.value(51) * 3;
    total += values.value(52) * 4;
    total += values.value(53) * 5;
    total += values.value(54) * 6;
    total += values.value(55) * 7;
    total += values.value(56) * 1;
    total += values.value(57) * 2;
    total += values.value(58) * 3;
    total += values.value(59) * 4;
    total += values.value(60) * 5;
    total += values.value(61) * 6;
    total += values.value(62) * 7;
    total += values.value(63) * 1;
    total += values.value(64) * 2;
    total += values.value(65) * 3;
    total += values.value(66) * 4;
    total += values.value(67) * 5;
    total += values.value(68) * 6;
    total += values.value(69) * 7;
    // Index 70 is ten times 7, so a new cycle starts with weight 1. Inserting or dropping a term
    // above would shift the later pairs of index and weight against each other.
    total += values.value(70) * 1;
    total += values.value(71) * 2;
    total += values.value(72) * 3;
    total += values.value(73) * 4;
    total += values.value(74) * 5;
    total += values.value(75) * 6;
    total += values.value(76) * 7;
    total += values.value(77) * 1;
    total += values.value(78) * 2;
    total += values.value(79) * 3;
    total += values.value(80) * 4;
    total += values.value(81) * 5;
    total += values.value(82) * 6;
    total += values.value(83) * 7;
    total += values.value(84) * 1;
    total += values.value(85) * 2;
    total += values.value(86) * 3;
    total += values.value(87) * 4;
    total += values.value(88) * 5;
    total += values.value(89) * 6;
    total += values.value(90) * 7;
    total += values.value(91) * 1;
    total += values.value(92) * 2;
    total += values.value(93) * 3;
    total += values.value(94) * 4;
    total += values.value(95) * 5;
    total += values.value(96) * 6;
    total += values.value(97) * 7;
    total += values.value(98) * 1;
    total += values.value(99) * 2;
    total += values.value(100) * 3;
    total += values.value(101) * 4;
    total += values.value(102) * 5;
    total += values.value(103) * 6;
    total += values.value(104) * 7;
    total += values.value(105) * 1;
    total += values.value(106) * 2;
    total += values.value(107) * 3;
    total += values.value(108) * 4;
    total += values.value(109) * 5;
    total += values.value(110) * 6;
    total += values.value(111) * 7;
    total += values.value(112) * 1;
    total += values.value(113) * 2;
    total += values.value(114) * 3;
    total += values.value(115) * 4;
    total += values.value(116) * 5;
    total += values.value(117) * 6;
    total += values.value(118) * 7;
    total += values.value(119) * 1;
    total += values.value(120) * 2;
    total += values.value(121) * 3;
    total += values.value(122) * 4;
    total += values.value(123) * 5;
    total += values.value(124) * 6;
    total += values.value(125) * 7;
    total += values.value(126) * 1;
    total += values.value(127) * 2;
    total += values.value(128) * 3;
    total += values.value(129) * 4;
    total += values.value(130) * 5;
    total += values.value(131) * 6;
    total += values.value(132) * 7;
    total += values.value(133) * 1;
    total += values.value(134) * 2;
    total += values.value(135) * 3;
    total += values.value(136) * 4;
    total += values.value(137) * 5;
    total += values.value(138) * 6;
    total += values.value(139) * 7;
    // Twenty full cycles end with index 139, for a weight of 20 * 28 = 560. The six terms from
    // here on form a partial cycle and add 1 + 2 + ... + 6 = 21, which gives the total of 581.
    total += values.value(140) * 1;
    total += values.value(141) * 2;
    total += values.value(142) * 3;
    total += values.value(143) * 4;
    total += values.value(144) * 5;
    // The last element read is 145, with weight 145 % 7 + 1 = 6. Elements from index 146 on have
    // no effect on the result.
    total += values.value(145) * 6;
    // An empty list with the default extra gives 0, so a result of 0 doesn't tell an empty input
    // from elements that cancel out.
    return total;
}














































































































































































































































































































































































































































































































































































































































































































































































































































































}  // namespace reports
