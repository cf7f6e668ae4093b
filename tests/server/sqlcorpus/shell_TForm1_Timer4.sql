-- caller-ID: find the member by telephone fragment
-- expect: query
select M_ID,M_Name from Member where M_Tel like '%13905712345%' escape '\'
GO
-- caller-ID: log a call from a member whose name has a quote
-- expect: exec
insert into Tel_Record(Date_Time,M_id,M_Name,Tel_HM) values('2026-12-01 10:15:32', '00031', 'O''Brien', '13905712345')
GO
-- caller-ID: log a call from a stranger
-- expect: exec
insert into Tel_Record(Date_Time,M_id,M_Name,Tel_HM) values('2026-12-01 10:15:32', '', '', '057188886666')
GO
