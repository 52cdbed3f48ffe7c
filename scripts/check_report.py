"""How the source checks end: a line per problem (file:line first) on standard output, their
count on standard error, and the exit status, 1 when there is any."""

import sys


def report(problems, check, what):
    for problem in problems:
        print(problem)
    if problems:
        print(f'{check}: {len(problems)} {what}', file=sys.stderr)
        return 1
    return 0
