# The fuzz targets and what each links; shared by the fuzz build and the replay test.
set(VS_FUZZ_TARGETS wire packet sql sheets)
set(VS_FUZZ_LINKS_wire vs_common)
set(VS_FUZZ_LINKS_packet vs_common)
set(VS_FUZZ_LINKS_sql vs_fuzz_sql)
set(VS_FUZZ_LINKS_sheets vs_fuzz_sheets)
