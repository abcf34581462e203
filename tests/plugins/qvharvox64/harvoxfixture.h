// The score the region expansion tests grow selections in: 30 measures on two staves with
// double barlines after measures 4 and 12, final barlines after 20 and 30; keys C (1-10),
// G (11-20), F sharp minor (21-26), E flat (27-30); times 4/4 (1-8), 6/8 (9-14), 3+2/8 (15-22),
// 2/4+3/8 (23-30); automatic rehearsal marks A, B, C at 9, 17 and 25; measure number regions
// 1-10 and 13-30; laid out as the host lays it out: systems 1-6, 7-12, 13-18, 19-24, 25-30 and pages of
// measures 1-12, 13-24 and 25-30.
#ifndef QV_TESTS_HARVOXFIXTURE_H
#define QV_TESTS_HARVOXFIXTURE_H

namespace harvoxfixture {

inline const char* const kDocument = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4 +14=0x20
measure 5
measure 6
measure 7
measure 8
measure 9 time 6/8
measure 10
measure 11 key G
measure 12 +14=0x20
measure 13
measure 14
measure 15 time 3+2/8
measure 16
measure 17
measure 18
measure 19
measure 20 +14=0x50
measure 21 key F#m
measure 22
measure 23 time 2/4+3/8
measure 24
measure 25
measure 26
measure 27 key Eb
measure 28
measure 29
measure 30 +14=0x50
select slots 1-2 m6-m8

part 0 staves 1 2

textexpression 1 "A" rehearsal=letters
textexpression 2 "mf"

staff 1
staff 2

expression m9 staff 1 at 0 "A"
expression m13 staff 1 at 0 "mf"
expression m17 staff 1 at 0 "A"
expression m25 staff 2 at 0 "A"

numberregion 1 m1-m10 region=1 numeric base=10 start='0'
numberregion 2 m13-m30 region=2 numeric base=10 start='0'

system 1 m1-m6 staves 1 2
system 2 m7-m12 staves 1 2
system 3 m13-m18 staves 1 2
system 4 m19-m24 staves 1 2
system 5 m25-m30 staves 1 2
page 1 system 1
page 2 system 3
page 3 system 5
)";

}  // namespace harvoxfixture

#endif
