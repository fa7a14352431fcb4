# Warnings for our own targets; third-party headers come in as system headers.
function(qh_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
