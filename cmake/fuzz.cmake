# qv_fuzz_target(NAME SOURCES src... LIBS lib... [RUNS n])
# One libFuzzer executable fuzz_NAME; scripts/fuzz runs it for RUNS inputs
# (100,000 unless given) over the seeds in fuzz/NAME/corpus.
function(qv_fuzz_target name)
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 100000)
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZ_MANIFEST
    "${name} ${F_RUNS} ${CMAKE_CURRENT_SOURCE_DIR}/${name}/corpus")
endfunction()

# Writes build/fuzz_targets.txt ("NAME RUNS CORPUS" a line) for scripts/fuzz.
function(qv_write_fuzz_manifest)
  get_property(manifest GLOBAL PROPERTY QV_FUZZ_MANIFEST)
  list(JOIN manifest "\n" manifest_text)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${manifest_text}\n")
endfunction()
