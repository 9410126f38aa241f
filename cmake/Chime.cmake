# Kestrova's default completion sound, synthesized at build time with sox and
# lame: three soft bell tones rising through a C major chord, about a second
# long.
#
#   kestrova_add_chime(<path/to/NotificationSound.mp3>)
#
# adds the rule that makes the MP3; a target that depends on the file builds it.
include_guard(GLOBAL)

# Each note: its pitch and when it starts, in seconds.
set(KESTROVA_CHIME_PITCHES C6 E6 G6)
set(KESTROVA_CHIME_STARTS 0 0.12 0.24)
set(KESTROVA_CHIME_NOTE_SECONDS 0.9)

function(kestrova_add_chime output)
  find_program(SOX sox REQUIRED)
  find_program(LAME lame REQUIRED)
  set(parts ${output}.parts)
  set(note_commands)
  set(notes)
  set(length ${KESTROVA_CHIME_NOTE_SECONDS})
  foreach(pitch start IN ZIP_LISTS KESTROVA_CHIME_PITCHES KESTROVA_CHIME_STARTS)
    set(note ${parts}/${pitch}.wav)
    # A sine struck at once and dying away, placed at its start. -R: the
    # same bytes on every build.
    list(APPEND note_commands
         COMMAND ${SOX} -R -n -r 44100 -c 1 -b 16 ${note}
                 synth ${length} sine ${pitch} fade l 0.004 ${length} ${length} pad ${start} 0)
    list(APPEND notes ${note})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${parts}
    ${note_commands}
    COMMAND ${SOX} -R -m ${notes} ${parts}/chime.wav reverb 20 50 50 gain -n -6 channels 2
    COMMAND ${LAME} --quiet -V 4 ${parts}/chime.wav ${output}
    DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Synthesizing ${output}"
    VERBATIM)
endfunction()
