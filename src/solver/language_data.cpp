// Places the English table (src/solver/data/english.wlng, made by
// tools/solver/make_language.py) in the program's read-only data.
#ifndef WORDLOOM_LANGUAGE_TABLE
#error "WORDLOOM_LANGUAGE_TABLE must name the language table file, as a string"
#endif

__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    ".global wordloom_english_table\n"
    ".hidden wordloom_english_table\n"
    "wordloom_english_table:\n"
    ".incbin \"" WORDLOOM_LANGUAGE_TABLE "\"\n"
    ".global wordloom_english_table_end\n"
    ".hidden wordloom_english_table_end\n"
    "wordloom_english_table_end:\n"
    ".previous\n");
