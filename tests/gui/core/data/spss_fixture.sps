* The SPSS system file of the bridge tests, made by PSPP at test time.
* The tests make their copies by editing this text: a windows-1252 one
* (a SET LOCALE line in front) and a compressed one (/ZCOMPRESSED).
DATA LIST LIST /AGE (F3.0) INCOME (F8.2) HHID (F5.0) REGION (F2.0) SEX (A3) CITY (A6) BDATE (DATE11) VISIT (ADATE10) RNG (F4.0) RNGV (F4.0) WGT (F8.2) CODE16 (A16) CODE10 (A10) NOTE (A300).
BEGIN DATA
34 1234.56 1 3 M Zürich 01-JAN-1980 02/03/2001 3 9 1.5 abc def "a long text"
98 -1 1 4 XX Bern 15-MAY-1975 12/31/1999 7 2 2.25 abc def "x"
45 0.145 2 12 F Genf 29-FEB-2000 01/01/2020 1 1 1 ghi jkl ""
99 2.675 3 7 M Basel 31-DEC-1969 06/15/1960 10 5 3 abc jkl "y"
23 . 3 3 F Chur 01-JAN-1583 01/01/9999 4 4 1 ghi def "z"
61 -0.004 4 4 M Bern 15-OCT-1582 07/04/1776 6 6 2 abc def "w"
END DATA.
FORMATS REGION (N2) /INCOME WGT (F8.2).
VARIABLE LABELS AGE 'Age in years' /INCOME 'Yearly income' /CITY 'Ort'.
VALUE LABELS SEX 'M' 'Male' 'F' 'Female' 'XX' 'Unknown'
 /REGION 3 'North' 4 'South' 7 'East' 12 'A label of 150 bytes, longer than the 120 bytes a value label may hold, so it is cut:  äääääääääääääääääääääääääääääää.'
 /CODE16 'abc' 'Code abc' 'ghi' 'Code ghi'
 /CODE10 'def' 'Code def'.
MISSING VALUES AGE (98, 99) /INCOME (-1) /SEX ('XX') /RNG (1 THRU 5) /RNGV (1 THRU 5, 9).
WEIGHT BY WGT.
FILE LABEL 'Bridge fixture'.
DOCUMENT 'Made for the tests of the SPSS bridge'.
SAVE OUTFILE='spss_fixture.sav'.
