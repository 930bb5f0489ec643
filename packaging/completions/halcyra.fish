# fish completion for halcyra

set -l categories derivedData deviceSupport simulators xcodeExtras archives devCaches appCaches nodeModules installers logs oldProjects backups buildCaches toolchains trash containers

complete -c halcyra -f
complete -c halcyra -n __fish_use_subcommand -a scan -d 'List what could be reclaimed'
complete -c halcyra -n __fish_use_subcommand -a clean -d 'Clean it from a terminal'
complete -c halcyra -s h -l help -d 'Show the help'
complete -c halcyra -s V -l version -d 'Show the version'
complete -c halcyra -n '__fish_seen_subcommand_from scan clean' -s q -l quiet -d 'Print only errors and the last line'
complete -c halcyra -n '__fish_seen_subcommand_from scan clean' -l home -r -a '(__fish_complete_directories)' -d 'Scan DIR as the home folder'
complete -c halcyra -n '__fish_seen_subcommand_from scan clean' -l json -d 'Print JSON lines instead of the table'
complete -c halcyra -n '__fish_seen_subcommand_from scan clean' -l config -r -F -d 'Read the settings from FILE'
complete -c halcyra -n '__fish_seen_subcommand_from scan clean' -l exclude -x -d 'Never offer what GLOB matches'
complete -c halcyra -n '__fish_seen_subcommand_from scan' -l csv -r -F -d 'Also write the CSV report to FILE'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l category -x -a "$categories" -d 'Every item of a category'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l path -r -F -d 'The item listed with exactly this path'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l path-bytes -x -d 'The item whose path has these bytes, in base64'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l delete -d 'Delete permanently instead of moving to the Trash'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l empty-logs -d 'Empty log files in place'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l empty-trash-after -d 'Then delete from the Trash what this clean put there'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l dry-run -d 'Print the plan and change nothing'
complete -c halcyra -n '__fish_seen_subcommand_from clean' -l yes -d 'Clean without asking'
