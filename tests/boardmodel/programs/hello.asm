; What a new user writes first: HELLO on the terminal, back to the monitor.
OUTCH   = $1EA0
CRLF    = $1E2F
START   = $1C4F

        * = $0200
        ldx #0
next    lda text,x
        beq done
        jsr OUTCH       ; keeps X
        inx
        bne next
done    jsr CRLF
        jmp START
text    .text "HELLO", 0
