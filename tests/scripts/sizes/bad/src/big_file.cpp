// A file of 1,001 lines made of short functions.
namespace big {

// The number in each name is the amount added, and with 0 this is the one function that returns
// its argument unchanged. The 248 functions take four lines each with the blank behind them, 992
// together; the opening lines, the blank lines at the end and the closing brace bring the total to
// 1,001, leaving aside notes between the functions.
int part0(int v) {
    return v + 0;
}

// The smallest real step: part1(-1) is 0, and the largest int is the only argument whose sum
// doesn't fit.
int part1(int v) {
    return v + 1;
}

int part2(int v) {
    return v + 2;
}

int part3(int v) {
    return v + 3;
}

int part4(int v) {
    return v + 4;
}

int part5(int v) {
    return v + 5;
}

int part6(int v) {
    return v + 6;
}

int part7(int v) {
    return v + 7;
}

int part8(int v) {
    return v + 8;
}

int part9(int v) {
    return v + 9;
}

// Negative arguments are fine: part10(-10) is 0 and part10(-25) is -15.
int part10(int v) {
    return v + 10;
}

int part11(int v) {
    return v + 11;
}

int part12(int v) {
    return v + 12;
}

int part13(int v) {
    return v + 13;
}

int part14(int v) {
    return v + 14;
}

int part15(int v) {
    return v + 15;
}

int part16(int v) {
    return v + 16;
}

int part17(int v) {
    return v + 17;
}

int part18(int v) {
    return v + 18;
}

int part19(int v) {
    return v + 19;
}

int part20(int v) {
    return v + 20;
}

int part21(int v) {
    return v + 21;
}

int part22(int v) {
    return v + 22;
}

int part23(int v) {
    return v + 23;
}

int part24(int v) {
    return v + 24;
}

// The argument is passed by value, so the caller's variable keeps its value and only the result
// carries the sum.
int part25(int v) {
    return v + 25;
}

int part26(int v) {
    return v + 26;
}

int part27(int v) {
    return v + 27;
}

int part28(int v) {
    return v + 28;
}

int part29(int v) {
    return v + 29;
}

int part30(int v) {
    return v + 30;
}

int part31(int v) {
    return v + 31;
}

int part32(int v) {
    return v + 32;
}

int part33(int v) {
    return v + 33;
}

int part34(int v) {
    return v + 34;
}

int part35(int v) {
    return v + 35;
}

int part36(int v) {
    return v + 36;
}

// Name and constant are kept in step by hand, and nothing in the code compares them. Renumbering a
// function means changing both places.
int part37(int v) {
    return v + 37;
}

int part38(int v) {
    return v + 38;
}

int part39(int v) {
    return v + 39;
}

int part40(int v) {
    return v + 40;
}

int part41(int v) {
    return v + 41;
}

int part42(int v) {
    return v + 42;
}

int part43(int v) {
    return v + 43;
}

int part44(int v) {
    return v + 44;
}

int part45(int v) {
    return v + 45;
}

int part46(int v) {
    return v + 46;
}

int part47(int v) {
    return v + 47;
}

int part48(int v) {
    return v + 48;
}

int part49(int v) {
    return v + 49;
}

// The functions can be chained: part50(part50(1)) is 101, the same as part100(1), as long as the
// sums fit into an int.
int part50(int v) {
    return v + 50;
}

int part51(int v) {
    return v + 51;
}

int part52(int v) {
    return v + 52;
}

int part53(int v) {
    return v + 53;
}

int part54(int v) {
    return v + 54;
}

int part55(int v) {
    return v + 55;
}

int part56(int v) {
    return v + 56;
}

int part57(int v) {
    return v + 57;
}

int part58(int v) {
    return v + 58;
}

int part59(int v) {
    return v + 59;
}

int part60(int v) {
    return v + 60;
}

int part61(int v) {
    return v + 61;
}

int part62(int v) {
    return v + 62;
}

int part63(int v) {
    return v + 63;
}

// Nothing here reads or writes shared state, so calls may come in any order and from several
// threads at once.
int part64(int v) {
    return v + 64;
}

int part65(int v) {
    return v + 65;
}

int part66(int v) {
    return v + 66;
}

int part67(int v) {
    return v + 67;
}

int part68(int v) {
    return v + 68;
}

int part69(int v) {
    return v + 69;
}

int part70(int v) {
    return v + 70;
}

int part71(int v) {
    return v + 71;
}

int part72(int v) {
    return v + 72;
}

int part73(int v) {
    return v + 73;
}

int part74(int v) {
    return v + 74;
}

// None of the functions calls another, so their order in the file has no effect on the results.
int part75(int v) {
    return v + 75;
}

int part76(int v) {
    return v + 76;
}

int part77(int v) {
    return v + 77;
}

int part78(int v) {
    return v + 78;
}

int part79(int v) {
    return v + 79;
}

int part80(int v) {
    return v + 80;
}

int part81(int v) {
    return v + 81;
}

int part82(int v) {
    return v + 82;
}

int part83(int v) {
    return v + 83;
}

int part84(int v) {
    return v + 84;
}

int part85(int v) {
    return v + 85;
}

int part86(int v) {
    return v + 86;
}

int part87(int v) {
    return v + 87;
}

int part88(int v) {
    return v + 88;
}

int part89(int v) {
    return v + 89;
}

// Nothing added is negative, so even the smallest int is a valid argument; only the upper end of
// the range has a limit.
int part90(int v) {
    return v + 90;
}

int part91(int v) {
    return v + 91;
}

int part92(int v) {
    return v + 92;
}

int part93(int v) {
    return v + 93;
}

int part94(int v) {
    return v + 94;
}

int part95(int v) {
    return v + 95;
}

int part96(int v) {
    return v + 96;
}

int part97(int v) {
    return v + 97;
}

int part98(int v) {
    return v + 98;
}

int part99(int v) {
    return v + 99;
}

// The sum must fit, because signed overflow is undefined in C++. With a 32-bit int the largest
// argument allowed here is 2147483547, and the limit falls by one with each following function.
int part100(int v) {
    return v + 100;
}

int part101(int v) {
    return v + 101;
}

int part102(int v) {
    return v + 102;
}

int part103(int v) {
    return v + 103;
}

int part104(int v) {
    return v + 104;
}

int part105(int v) {
    return v + 105;
}

int part106(int v) {
    return v + 106;
}

int part107(int v) {
    return v + 107;
}

int part108(int v) {
    return v + 108;
}

int part109(int v) {
    return v + 109;
}

// The functions belong to a named namespace and are neither static nor inline, so they have
// external linkage. A second definition of the same name and signature in another source file of
// one program would clash when linking.
int part110(int v) {
    return v + 110;
}

int part111(int v) {
    return v + 111;
}

int part112(int v) {
    return v + 112;
}

int part113(int v) {
    return v + 113;
}

int part114(int v) {
    return v + 114;
}

int part115(int v) {
    return v + 115;
}

int part116(int v) {
    return v + 116;
}

int part117(int v) {
    return v + 117;
}

int part118(int v) {
    return v + 118;
}

int part119(int v) {
    return v + 119;
}

int part120(int v) {
    return v + 120;
}

int part121(int v) {
    return v + 121;
}

int part122(int v) {
    return v + 122;
}

int part123(int v) {
    return v + 123;
}

int part124(int v) {
    return v + 124;
}

int part125(int v) {
    return v + 125;
}

int part126(int v) {
    return v + 126;
}

int part127(int v) {
    return v + 127;
}

// The addition is done in int, so part128(0) is 128, a value that a signed 8-bit type could not
// hold.
int part128(int v) {
    return v + 128;
}

int part129(int v) {
    return v + 129;
}

int part130(int v) {
    return v + 130;
}

int part131(int v) {
    return v + 131;
}

int part132(int v) {
    return v + 132;
}

int part133(int v) {
    return v + 133;
}

int part134(int v) {
    return v + 134;
}

int part135(int v) {
    return v + 135;
}

int part136(int v) {
    return v + 136;
}

int part137(int v) {
    return v + 137;
}

int part138(int v) {
    return v + 138;
}

int part139(int v) {
    return v + 139;
}

int part140(int v) {
    return v + 140;
}

int part141(int v) {
    return v + 141;
}

int part142(int v) {
    return v + 142;
}

int part143(int v) {
    return v + 143;
}

int part144(int v) {
    return v + 144;
}

int part145(int v) {
    return v + 145;
}

int part146(int v) {
    return v + 146;
}

int part147(int v) {
    return v + 147;
}

int part148(int v) {
    return v + 148;
}

int part149(int v) {
    return v + 149;
}

// A fractional argument is converted to int before the addition and loses its fraction:
// part150(1.9) is 151, not 151.9.
int part150(int v) {
    return v + 150;
}

int part151(int v) {
    return v + 151;
}

int part152(int v) {
    return v + 152;
}

int part153(int v) {
    return v + 153;
}

int part154(int v) {
    return v + 154;
}

int part155(int v) {
    return v + 155;
}

int part156(int v) {
    return v + 156;
}

int part157(int v) {
    return v + 157;
}

int part158(int v) {
    return v + 158;
}

int part159(int v) {
    return v + 159;
}

// Each body is a single statement, so no function is long by itself. The size of the file comes
// from their number alone.
int part160(int v) {
    return v + 160;
}

int part161(int v) {
    return v + 161;
}

int part162(int v) {
    return v + 162;
}

int part163(int v) {
    return v + 163;
}

int part164(int v) {
    return v + 164;
}

int part165(int v) {
    return v + 165;
}

int part166(int v) {
    return v + 166;
}

int part167(int v) {
    return v + 167;
}

int part168(int v) {
    return v + 168;
}

int part169(int v) {
    return v + 169;
}

int part170(int v) {
    return v + 170;
}

int part171(int v) {
    return v + 171;
}

int part172(int v) {
    return v + 172;
}

int part173(int v) {
    return v + 173;
}

int part174(int v) {
    return v + 174;
}

// Taking out one function with its blank line leaves 997 of the 1,001 lines, which is below a
// thousand. Keep this in mind before dropping one that seems redundant.
int part175(int v) {
    return v + 175;
}

int part176(int v) {
    return v + 176;
}

int part177(int v) {
    return v + 177;
}

int part178(int v) {
    return v + 178;
}

int part179(int v) {
    return v + 179;
}

int part180(int v) {
    return v + 180;
}

int part181(int v) {
    return v + 181;
}

int part182(int v) {
    return v + 182;
}

int part183(int v) {
    return v + 183;
}

int part184(int v) {
    return v + 184;
}

int part185(int v) {
    return v + 185;
}

int part186(int v) {
    return v + 186;
}

int part187(int v) {
    return v + 187;
}

int part188(int v) {
    return v + 188;
}

int part189(int v) {
    return v + 189;
}

int part190(int v) {
    return v + 190;
}

int part191(int v) {
    return v + 191;
}

int part192(int v) {
    return v + 192;
}

int part193(int v) {
    return v + 193;
}

int part194(int v) {
    return v + 194;
}

int part195(int v) {
    return v + 195;
}

int part196(int v) {
    return v + 196;
}

int part197(int v) {
    return v + 197;
}

int part198(int v) {
    return v + 198;
}

int part199(int v) {
    return v + 199;
}

// Neighbours differ by exactly one: part200(7) is 207 where part199(7) is 206.
int part200(int v) {
    return v + 200;
}

int part201(int v) {
    return v + 201;
}

int part202(int v) {
    return v + 202;
}

int part203(int v) {
    return v + 203;
}

int part204(int v) {
    return v + 204;
}

int part205(int v) {
    return v + 205;
}

int part206(int v) {
    return v + 206;
}

int part207(int v) {
    return v + 207;
}

int part208(int v) {
    return v + 208;
}

int part209(int v) {
    return v + 209;
}

int part210(int v) {
    return v + 210;
}

int part211(int v) {
    return v + 211;
}

int part212(int v) {
    return v + 212;
}

int part213(int v) {
    return v + 213;
}

int part214(int v) {
    return v + 214;
}

int part215(int v) {
    return v + 215;
}

int part216(int v) {
    return v + 216;
}

int part217(int v) {
    return v + 217;
}

int part218(int v) {
    return v + 218;
}

int part219(int v) {
    return v + 219;
}

int part220(int v) {
    return v + 220;
}

int part221(int v) {
    return v + 221;
}

int part222(int v) {
    return v + 222;
}

// A bool converts to 0 or 1 first, so part223(true) is 224.
int part223(int v) {
    return v + 223;
}

int part224(int v) {
    return v + 224;
}

int part225(int v) {
    return v + 225;
}

int part226(int v) {
    return v + 226;
}

int part227(int v) {
    return v + 227;
}

int part228(int v) {
    return v + 228;
}

int part229(int v) {
    return v + 229;
}

int part230(int v) {
    return v + 230;
}

int part231(int v) {
    return v + 231;
}

int part232(int v) {
    return v + 232;
}

int part233(int v) {
    return v + 233;
}

int part234(int v) {
    return v + 234;
}

int part235(int v) {
    return v + 235;
}

int part236(int v) {
    return v + 236;
}

int part237(int v) {
    return v + 237;
}

int part238(int v) {
    return v + 238;
}

int part239(int v) {
    return v + 239;
}

// Apart from the first function, the result is greater than the argument whenever the sum fits, so
// part240(0) is 240 and not 0.
int part240(int v) {
    return v + 240;
}

int part241(int v) {
    return v + 241;
}

int part242(int v) {
    return v + 242;
}

int part243(int v) {
    return v + 243;
}

int part244(int v) {
    return v + 244;
}

int part245(int v) {
    return v + 245;
}

int part246(int v) {
    return v + 246;
}

// The last of the run, which has no gaps from 0 to 247; part247(1) is 248, the number of
// functions. The blank lines that follow hold no code but count towards the total, so trimming
// them changes the length of the file.
int part247(int v) {
    return v + 247;
}






}  // namespace big
