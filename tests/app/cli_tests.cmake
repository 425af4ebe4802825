# The executable's command line, run as a player or a script test would run it.
set(FERRY_CLI_CONTENT ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/app_content)
set(FERRY_CLI_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/app_scripts)

# ferry_cli_test(NAME RC REGEX ARGS...)
function(ferry_cli_test name rc match)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/clidata/${name})
  string(REPLACE ";" "|" args "--data-dir;${data};${ARGN}")
  add_test(NAME cli.${name}
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:ferrylogic> "-DARGS=${args}" -DRC=${rc}
                   "-DMATCH=${match}" -DDATA=${data} -P ${CMAKE_CURRENT_LIST_DIR}/run_cli.cmake)
  set_tests_properties(cli.${name} PROPERTIES LABELS script ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

ferry_cli_test(help 0 "usage: ferrylogic .*--data-dir DIR.*\n  script FILE +play the game headless" --help)
# Every command has its own help, and the global options may stand after it too.
ferry_cli_test(play_help 0 "usage: ferrylogic play .*--quit-after SECONDS" play --help)
if(TARGET ferry_window)
  # What scripts and tests start the window with: it draws, then closes by itself.
  ferry_cli_test(play_quits_after 0 "window: first frame after" play --quit-after 0.5 --log)
endif()
ferry_cli_test(check_help 0 "usage: ferrylogic check .*N.*--verbose" check --help)
ferry_cli_test(script_help 0 "usage: ferrylogic script .*FILE" script --help)
ferry_cli_test(log_after_command 1 "\\[log\\] template error: [^\n]*scenes/main\\.json: no such file"
               --content-dir ${FERRY_CLI_CONTENT}/missing script ${FERRY_CLI_SCRIPTS}/pass.script --log)
ferry_cli_test(solve_not_a_level 2 "expected a level number, got \"x\"\nusage: ferrylogic solve \\[N\\]" solve x)
set(FERRY_CLI_PUZZLES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/puzzles)
ferry_cli_test(solve_puzzle 0 "^7 crossings" solve --puzzle ${FERRY_CLI_PUZZLES}/river.json)
# One of a thing reads in the singular: a puzzle and a level won in one crossing, one level checked.
ferry_cli_test(solve_puzzle_one 0 "^1 crossing \\([0-9]+ positions? explored\\)\n$" solve --puzzle ${FERRY_CLI_PUZZLES}/one_seat.json)
ferry_cli_test(solve_level_one 0 "level 1: 1 crossing \\(" solve 1)
ferry_cli_test(check_one_level 0 "\n1 level checked, 0 with faults\n$" check 1)
ferry_cli_test(solve_puzzle_unsolvable 1 "^no solution" solve --puzzle ${FERRY_CLI_PUZZLES}/stuck.json)
ferry_cli_test(solve_puzzle_misnamed 2 "rules\\[1\\]\\.Weak\\[0\\]: no character named \"Missionary\" in the cast"
               solve --puzzle ${FERRY_CLI_PUZZLES}/misnamed.json)
ferry_cli_test(solve_level_and_puzzle 2 "excludes" solve 3 --puzzle ${FERRY_CLI_PUZZLES}/river.json)
# Share codes: the code of a description, back to the description, and solved from the code.
ferry_cli_test(puzzle_encode 0 "^FL1[A-Za-z0-9_-]+\n$" puzzle encode ${FERRY_CLI_PUZZLES}/river.json)
ferry_cli_test(puzzle_decode 0 "\"title\": \"River\",\n  \"seats\": 2,\n  \"cast\": \\[\n    {\"name\": \"Farmer\", \"look\": \"farmer\"}"
               puzzle decode FL1AkNWQqIiRnwh9wBpwAgVBIAQKTAiY0znP)
ferry_cli_test(puzzle_decode_damaged 1 "puzzle decode: This code is damaged" puzzle decode FL1AkNWQqIiRnwh9wBpwAgVBIAQKTAiY0zn1)
ferry_cli_test(puzzle_decode_cut_short 1 "puzzle decode: This code is cut short" puzzle decode FL1AkNWQqIiRnwh9wBpw)
ferry_cli_test(puzzle_decode_not_a_code 1 "puzzle decode: This is not a Ferry Logic puzzle code" puzzle decode hello)
ferry_cli_test(puzzle_decode_unsolvable 1 "puzzle decode: This puzzle has no solution" puzzle decode FL1AeGTnAnBsfInLJEKcAYkAaA0mok)
ferry_cli_test(solve_code 0 "^7 crossings" solve --puzzle FL1AkNWQqIiRnwh9wBpwAgVBIAQKTAiY0znP)
ferry_cli_test(solve_code_damaged 2 "solve: This code is damaged" solve --puzzle FL1AkNWQqIiRnwh9wBpwAgVBIAQKTAiY0zn1)
ferry_cli_test(solve_neither_file_nor_code 2 "cannot read no-such\\.json, nor is it a puzzle code" solve --puzzle no-such.json)
ferry_cli_test(generate 0 "^[0-9]+ puzzles in [^\n]*catalogue\\.json; left out: [0-9]+ duplicate"
               generate --seed 3 --out ${CMAKE_CURRENT_BINARY_DIR}/catalogue.json)
# The shipped puzzles are left out of a catalogue that knows them.
ferry_cli_test(generate_known 0 "^[0-9]+ puzzles in [^\n]*known\\.json; left out: [0-9]+ duplicate [0-9]+ known"
               generate --seed 1 --known ${CMAKE_SOURCE_DIR}/content/puzzles
               --out ${CMAKE_CURRENT_BINARY_DIR}/known.json)
# Every shipped level proved, and the list as a whole: its chapters and its difficulty curve.
ferry_cli_test(check_shipped 0 "chapter [0-9]+ [^\n]* ok\n +level list +ok\n[0-9]+ levels checked, 0 with faults\n$" check)
ferry_cli_test(make_level_unsolvable 1 "stuck\\.json: \\(description\\): no solution"
               make-level ${FERRY_CLI_PUZZLES}/stuck.json --out ${CMAKE_CURRENT_BINARY_DIR}/clidata/Stuck.json)
ferry_cli_test(script_two_files 2 "unexpected \"b\\.script\"\nusage: ferrylogic script FILE" script a.script b.script)
ferry_cli_test(version 0 "^ferrylogic [0-9]+\\.[0-9]+\\.[0-9]+\n$" --version)
ferry_cli_test(no_command 2 "usage: ferrylogic")
ferry_cli_test(unknown_option 2 "unknown option --fast" --fast script x.script)
ferry_cli_test(unknown_command 2 "unknown command \"fly\"" fly)
ferry_cli_test(option_without_value 2 "--content-dir: 1 required DIR missing" --content-dir)
ferry_cli_test(script_without_file 2 "usage: ferrylogic script FILE" script)
ferry_cli_test(script_missing 2 "no-such\\.script: cannot open the script"
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS}/no-such.script)
ferry_cli_test(script_is_a_folder 2 "app_scripts: is a folder, not a script"
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS})
ferry_cli_test(script_passes 0 "Main :\n  Goat : BoxCollider2D\n"
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS}/pass.script)
ferry_cli_test(script_fails 1 "fail\\.script:3: expected text \"Ferry\", got \"Ferry Logic\"\n$"
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS}/fail.script)
ferry_cli_test(script_taps_hidden 1 "hidden\\.script:1: Hidden is hidden"
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS}/hidden.script)
ferry_cli_test(script_clicks_covered 1 "covered\\.script:3: BackButton is covered by Rulespopup"
               script ${FERRY_CLI_SCRIPTS}/covered.script)
ferry_cli_test(script_clicks_out_of_view 1 "out_of_view\\.script:5: LevelButton1 is out of view"
               script ${FERRY_CLI_SCRIPTS}/out_of_view.script)
ferry_cli_test(script_malformed 1 "malformed\\.script:2: expected a number of seconds, got \"soon\""
               --content-dir ${FERRY_CLI_CONTENT} script ${FERRY_CLI_SCRIPTS}/malformed.script)
# A level the list does not have is the script's error, at its line, not a quiet return to the map.
foreach(case zero negative beyond)
  ferry_cli_test(script_level_${case} 1 "level_${case}\\.script:[23]: no level -?[0-9]+ in the level list \\(levels 1 to [0-9]+\\)\n$"
                 script ${FERRY_CLI_SCRIPTS}/level_${case}.script)
endforeach()
# Presses go through the player's pointer path, ads first: nothing under an interstitial is pressed.
ferry_cli_test(script_clicks_under_interstitial 1
               "click_under_interstitial\\.script:33: NextButton is covered by the full-screen ad\n$"
               script ${FERRY_CLI_SCRIPTS}/click_under_interstitial.script)
ferry_cli_test(missing_content 1 "\\[log\\] template error: [^\n]*scenes/main\\.json: no such file"
               --log --content-dir ${FERRY_CLI_CONTENT}/missing script ${FERRY_CLI_SCRIPTS}/pass.script)
ferry_cli_test(ads_bad_settings 2 "--ads: fill: expected a share from 0 to 1, got \"2\"" --ads fill=2 script x.script)
ferry_cli_test(ads_settings 0 "^$" --ads fill=0,latency=0.5 script ${FERRY_CLI_SCRIPTS}/ads_no_fill.script)
