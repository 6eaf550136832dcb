# Makes the one-file page: the style, the Worker's script (the module and worker.js) and the
# page's script go inline into page.html. Run with cmake -P and SOURCE_DIR, MODULE, VERSION and
# OUTPUT set.
cmake_minimum_required(VERSION 3.25)

file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${MODULE} module)
file(READ ${SOURCE_DIR}/worker.js worker)
file(READ ${SOURCE_DIR}/page.js script)

# Each goes into an element whose text ends at the first "</"-tag of its kind; "<!--" would change
# how a script element's text is read.
foreach(part style module worker script)
    string(TOLOWER "${${part}}" lower)
    string(FIND "${lower}" "</script" at_script)
    string(FIND "${lower}" "</style" at_style)
    string(FIND "${lower}" "<!--" at_comment)
    if(NOT at_script EQUAL -1 OR NOT at_style EQUAL -1 OR NOT at_comment EQUAL -1)
        message(FATAL_ERROR "The ${part} text holds </script, </style or <!--, which cannot go inline.")
    endif()
endforeach()

foreach(placeholder @STYLE@ @WORKER@ @SCRIPT@ @VERSION@)
    string(FIND "${page}" "${placeholder}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "page.html lacks ${placeholder}")
    endif()
endforeach()

# The worker's text is put in last, so that nothing inside it is taken for a placeholder.
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${module}\n${worker}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
